#include "ui/logo_paint.h"

#include "resources/resource.h"

namespace {

// Device pixels: the logo does not scale with the dialog font.
constexpr int LOGO_X = 10;
constexpr int LOGO_Y = 10;
constexpr int LOGO_WIDTH = 125;
constexpr int LOGO_HEIGHT = 77;

}  // namespace

void PaintLogo(HWND hDlg)
{
    PAINTSTRUCT ps;
    HDC hDC = BeginPaint(hDlg, &ps);
    HDC hMemDC = CreateCompatibleDC(hDC);
    if (hMemDC != nullptr) {
        const auto hModule = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(hDlg, GWLP_HINSTANCE));
        HGDIOBJ hLogo = LoadBitmapA(hModule, MAKEINTRESOURCEA(IDB_LOGO));
        // The selection hands back the memory context's own bitmap, which
        // must be back in place before the logo can be freed.
        HGDIOBJ hOwn = hLogo != nullptr ? SelectObject(hMemDC, hLogo) : nullptr;
        if (hOwn != nullptr) {
            BitBlt(hDC, LOGO_X, LOGO_Y, LOGO_WIDTH, LOGO_HEIGHT, hMemDC, 0, 0, SRCCOPY);
            SelectObject(hMemDC, hOwn);
        }
        if (hLogo != nullptr)
            DeleteObject(hLogo);
        DeleteDC(hMemDC);
    }
    EndPaint(hDlg, &ps);
}
