// SENECA.chm, the help the Windows program ships, as Windows itself reads it:
// HTML Help opens it (its table of contents, and help context 1, which F1
// asks for), and its storage, read through Windows' own InfoTech storage
// (itss.dll), holds the table of contents and every page of the help, byte
// for byte as written in docs/ayuda, with the title, the default topic and
// the context map. Runs under Wine on an X server (xvfb-run), in a Wine
// prefix of its own, since the viewer is a window.
#include <windows.h>
#include <htmlhelp.h>
#include <objbase.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

// The interface of Windows' InfoTech storage, the reader of compiled help
// files, declared here as far as the calls this test makes (a COM
// interface's methods are reached by their place in its table). Outside the
// unnamed namespace: the compiler would take a class of this file alone that
// nothing here implements for one whose methods are never called.
const CLSID kClsidItStorage = {0x5d02926a, 0x212e, 0x11d0, {0x9d, 0xf9, 0x00, 0xa0, 0xc9, 0x22, 0xe6, 0xec}};
const IID kIidItStorage = {0x88cc31de, 0x27ab, 0x11d0, {0x9d, 0xf9, 0x00, 0xa0, 0xc9, 0x22, 0xe6, 0xec}};

struct IITStorage : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE StgCreateDocfile(const WCHAR* name, DWORD mode, DWORD reserved, IStorage** out) = 0;
  virtual HRESULT STDMETHODCALLTYPE StgCreateDocfileOnILockBytes(ILockBytes* bytes, DWORD mode, DWORD reserved,
                                                                 IStorage** out) = 0;
  virtual HRESULT STDMETHODCALLTYPE StgIsStorageFile(const WCHAR* name) = 0;
  virtual HRESULT STDMETHODCALLTYPE StgIsStorageILockBytes(ILockBytes* bytes) = 0;
  virtual HRESULT STDMETHODCALLTYPE StgOpenStorage(const WCHAR* name, IStorage* priority, DWORD mode, SNB exclude,
                                                   DWORD reserved, IStorage** out) = 0;
};

namespace {

// The help as built, and the pages it was built from.
std::wstring WindowsPath(std::string path) {
  for (char& c : path)
    if (c == '/') c = '\\';
  return std::wstring(path.begin(), path.end());
}
const std::wstring kHelpFile = WindowsPath(SENECA_CHM);
const std::string kPages = HELP_PAGES_DIR;

// Releases a COM object when it goes.
template <typename T>
struct Released {
  T* p = nullptr;
  ~Released() {
    if (p) p->Release();
  }
  T* operator->() const { return p; }
};

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

// The pages listed under [FILES] of the help project.
std::vector<std::string> ProjectPages() {
  std::istringstream project(ReadFile(kPages + "/SENECA.hhp"));
  std::vector<std::string> pages;
  bool inFiles = false;
  for (std::string line; std::getline(project, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line[0] == '[') inFiles = line == "[FILES]";
    else if (inFiles && !line.empty()) pages.push_back(line);
  }
  return pages;
}

class CompiledHelp : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    Released<IITStorage> itss;
    ASSERT_TRUE(SUCCEEDED(
        CoCreateInstance(kClsidItStorage, nullptr, CLSCTX_INPROC_SERVER, kIidItStorage, reinterpret_cast<void**>(&itss.p))))
        << "no InfoTech storage (itss.dll)";
    ASSERT_TRUE(SUCCEEDED(itss->StgOpenStorage(kHelpFile.c_str(), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr,
                                               0, &storage_.p)))
        << "SENECA.chm is not a compiled help file";
  }
  void TearDown() override {
    if (storage_.p) std::exchange(storage_.p, nullptr)->Release();
    CoUninitialize();
  }

  // Reads one file inside the help into `content`; false when there is none.
  bool Inner(const std::wstring& name, std::string& content) {
    Released<IStream> stream;
    if (FAILED(storage_->OpenStream(name.c_str(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &stream.p)))
      return false;
    content.clear();
    char buffer[4096];
    ULONG got = 0;
    while (SUCCEEDED(stream->Read(buffer, sizeof buffer, &got)) && got > 0) content.append(buffer, got);
    return true;
  }

  Released<IStorage> storage_;
};

TEST_F(CompiledHelp, HoldsTheContentsAndEveryPageAsWritten) {
  std::vector<std::string> pages = ProjectPages();
  ASSERT_GE(pages.size(), 8u);
  pages.push_back("SENECA.hhc");
  for (const std::string& page : pages) {
    std::string inside;
    ASSERT_TRUE(Inner(std::wstring(page.begin(), page.end()), inside)) << page << " is not in SENECA.chm";
    EXPECT_EQ(inside, ReadFile(kPages + "/" + page)) << page;
  }
  std::string missing;
  EXPECT_FALSE(Inner(L"no_existe.html", missing)) << "the reader finds pages that are not there";
}

TEST_F(CompiledHelp, NamesItsTitleDefaultTopicAndContextMap) {
  std::string system;
  ASSERT_TRUE(Inner(L"#SYSTEM", system));
  EXPECT_NE(system.find("Ayuda de TransOrvanoSeneca"), std::string::npos) << "no title";
  EXPECT_NE(system.find("index.html"), std::string::npos) << "no default topic";
  EXPECT_NE(system.find("SENECA.hhc"), std::string::npos) << "no table of contents";
  std::string contexts;
  ASSERT_TRUE(Inner(L"#IVB", contexts)) << "no context map";
  EXPECT_FALSE(contexts.empty());
}

// Pumps the thread's messages until `done` or a deadline: the viewer's
// windows live on this thread.
template <typename Condition>
bool PumpUntil(Condition done) {
  const ULONGLONG deadline = GetTickCount64() + 60000;
  while (!done()) {
    if (GetTickCount64() > deadline) return false;
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
  }
  return true;
}

std::wstring TextOf(HWND window) {
  wchar_t text[256] = {};
  GetWindowTextW(window, text, 256);
  return text;
}

TEST(HelpViewer, OpensTheContentsAndContextOne) {
  const HWND contents = HtmlHelpW(nullptr, kHelpFile.c_str(), HH_DISPLAY_TOC, 0);
  ASSERT_NE(contents, nullptr) << "HTML Help does not open SENECA.chm";
  EXPECT_TRUE(PumpUntil([&] { return IsWindowVisible(contents) != FALSE; }));
  EXPECT_EQ(TextOf(contents), L"Ayuda de TransOrvanoSeneca");  // the title, read from the file

  // F1's request: help context 1 is mapped to a topic. A number the help
  // does not map opens nothing, so the first answer is the map's.
  EXPECT_NE(HtmlHelpW(nullptr, kHelpFile.c_str(), HH_HELP_CONTEXT, 1), nullptr);
  EXPECT_EQ(HtmlHelpW(nullptr, kHelpFile.c_str(), HH_HELP_CONTEXT, 4711), nullptr);

  HtmlHelpW(nullptr, nullptr, HH_CLOSE_ALL, 0);
  EXPECT_TRUE(PumpUntil([&] { return IsWindow(contents) == FALSE; })) << "the viewer did not close";
}

}  // namespace
