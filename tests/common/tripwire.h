// A listening socket on the loopback address that nobody should ever connect
// to: a document that points at it shows whether the converter reaches out to
// the network.
#pragma once

#ifdef _WIN32
#include <winsock2.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#include <stdexcept>
#include <string>

// Gives a test a local port to put in a document, then tells whether anything connected to it; one
// object serves one test, and copying is deleted so the socket is closed once.
class Tripwire {
 public:
  Tripwire() {
#ifdef _WIN32
    WSADATA data;
    if (WSAStartup(MAKEWORD(2, 2), &data) != 0) throw std::runtime_error("cannot start Winsock");
    socket_ = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    u_long nonBlocking = 1;
    const bool open = socket_ != INVALID_SOCKET && ioctlsocket(socket_, FIONBIO, &nonBlocking) == 0;
#else
    // Non-blocking, so that the accept in Touched returns at once when nobody has connected
    // instead of waiting for a connection that should never come.
    socket_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    const bool open = socket_ >= 0;
#endif
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    Length length = sizeof address;
    // The zeroed sin_port asks the system for any free port; getsockname then reads back the port
    // it chose, and a failure at any step throws.
    if (!open || ::bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(socket_, 4) != 0 || ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      throw std::runtime_error("cannot listen on the loopback");
    }
    port_ = ntohs(address.sin_port);
  }
  ~Tripwire() {
    Close(socket_);
#ifdef _WIN32
    WSACleanup();
#endif
  }
  Tripwire(const Tripwire&) = delete;
  Tripwire& operator=(const Tripwire&) = delete;

  std::string Url(const char* path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  bool Touched() const {
    // A connection made earlier waits in the listen backlog, so one accept is enough to see it;
    // each call takes at most one connection off the backlog.
    const Socket connection = ::accept(socket_, nullptr, nullptr);
#ifdef _WIN32
    if (connection == INVALID_SOCKET) return false;
#else
    if (connection < 0) return false;
#endif
    Close(connection);
    return true;
  }

 private:
#ifdef _WIN32
  using Socket = SOCKET;
  using Length = int;
  static void Close(Socket s) { ::closesocket(s); }
#else
  using Socket = int;
  using Length = socklen_t;
  static void Close(Socket s) { ::close(s); }
#endif

  Socket socket_;
  int port_ = 0;
};
