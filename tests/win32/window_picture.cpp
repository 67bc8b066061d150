// Takes a picture of a window as it is on the screen, for the README:
//   window_picture.exe "<window title>" <picture.bmp>
// Waits (up to a minute) for a visible window with exactly that title, then
// copies its client area from the screen into a 24-bit BMP file (the frame
// is the window manager's, and differs from one desktop to another).
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <vector>

namespace {

// The screen's pixels under `place`, bottom-up rows of `stride` bytes.
std::vector<unsigned char> Copy(const RECT& place, BITMAPINFOHEADER info, int stride) {
  const int width = place.right - place.left;
  const int height = place.bottom - place.top;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
  HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, width, height, screen, place.left, place.top, SRCCOPY);
  SelectObject(memory, old);
  std::vector<unsigned char> pixels(static_cast<std::size_t>(stride) * height);
  GetDIBits(memory, bitmap, 0, height, pixels.data(), reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return pixels;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 3) {
    std::fwprintf(stderr, L"uso: window_picture.exe \"<título>\" <imagen.bmp>\n");
    return 2;
  }
  HWND window = nullptr;
  for (DWORD start = GetTickCount(); GetTickCount() - start < 60000;) {
    window = FindWindowW(nullptr, argv[1]);
    if (window && IsWindowVisible(window)) break;
    window = nullptr;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
  }
  if (!window) {
    std::fwprintf(stderr, L"no aparece la ventana «%ls»\n", argv[1]);
    return 1;
  }
  RECT place;
  GetClientRect(window, &place);
  MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&place), 2);
  const int width = place.right - place.left;
  const int height = place.bottom - place.top;

  // The window paints in its own time: the picture is taken once two
  // copies a moment apart are the same.
  BITMAPINFOHEADER info{};
  info.biSize = sizeof info;
  info.biWidth = width;
  info.biHeight = height;
  info.biPlanes = 1;
  info.biBitCount = 24;
  info.biCompression = BI_RGB;
  const int stride = (width * 3 + 3) & ~3;
  std::vector<unsigned char> pixels, previous;
  for (DWORD start = GetTickCount(); GetTickCount() - start < 10000;) {
    previous = std::move(pixels);
    pixels = Copy(place, info, stride);
    if (pixels == previous) break;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 300, QS_ALLINPUT);
  }

  BITMAPFILEHEADER file{};
  file.bfType = 0x4D42;  // "BM"
  file.bfOffBits = sizeof file + sizeof info;
  file.bfSize = file.bfOffBits + static_cast<DWORD>(pixels.size());
  FILE* out = _wfopen(argv[2], L"wb");
  if (!out) return 1;
  std::fwrite(&file, sizeof file, 1, out);
  std::fwrite(&info, sizeof info, 1, out);
  std::fwrite(pixels.data(), 1, pixels.size(), out);
  std::fclose(out);
  return 0;
}
