#include "tests/e2e/logo_pixels.h"

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Where and how large the dialog paints the logo, in client pixels.
constexpr int LOGO_LEFT = 10;
constexpr int LOGO_TOP = 10;
constexpr int LOGO_WIDTH = 125;
constexpr int LOGO_HEIGHT = 77;

// 0x00RRGGBB of each logo pixel, top row first.
std::vector<uint32_t> LogoColours()
{
    HRSRC hRes = FindResourceA(nullptr, "LOGO_FILE", RT_RCDATA);
    HGLOBAL hData = hRes ? LoadResource(nullptr, hRes) : nullptr;
    const auto* pbFile = hData ? static_cast<const unsigned char*>(LockResource(hData)) : nullptr;
    if (pbFile == nullptr)
        throw std::runtime_error("the driver holds no logo file");
    BITMAPFILEHEADER bfh;
    BITMAPINFOHEADER bih;
    if (SizeofResource(nullptr, hRes) < sizeof bfh + sizeof bih)
        throw std::runtime_error("the driver's logo file is too short");
    std::memcpy(&bfh, pbFile, sizeof bfh);
    std::memcpy(&bih, pbFile + sizeof bfh, sizeof bih);
    if (bih.biWidth != LOGO_WIDTH || bih.biHeight != LOGO_HEIGHT || bih.biBitCount != 8)
        throw std::runtime_error("unexpected logo format");
    const unsigned char* pPalette = pbFile + sizeof bfh + bih.biSize;
    const std::size_t nStride = (LOGO_WIDTH + 3) & ~3;
    std::vector<uint32_t> colours;
    for (int y = 0; y < LOGO_HEIGHT; ++y) {
        const unsigned char* pRow = pbFile + bfh.bfOffBits + (LOGO_HEIGHT - 1 - y) * nStride;
        for (int x = 0; x < LOGO_WIDTH; ++x) {
            const unsigned char* pEntry = pPalette + 4 * pRow[x];  // blue, green, red, 0
            colours.push_back(uint32_t{pEntry[2]} << 16 | uint32_t{pEntry[1]} << 8 | pEntry[0]);
        }
    }
    return colours;
}

// 0x00RRGGBB of the screen pixels, top row first.
std::vector<uint32_t> ScreenColours(HWND hDlg)
{
    POINT pt{LOGO_LEFT, LOGO_TOP};
    ClientToScreen(hDlg, &pt);
    BITMAPINFO bmi{};
    bmi.bmiHeader.biSize = sizeof bmi.bmiHeader;
    bmi.bmiHeader.biWidth = LOGO_WIDTH;
    bmi.bmiHeader.biHeight = -LOGO_HEIGHT;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    bmi.bmiHeader.biCompression = BI_RGB;
    void* pBits = nullptr;
    HDC hScreen = GetDC(nullptr);
    HDC hMemDC = CreateCompatibleDC(hScreen);
    HBITMAP hBitmap = CreateDIBSection(hMemDC, &bmi, DIB_RGB_COLORS, &pBits, nullptr, 0);
    HGDIOBJ hOld = SelectObject(hMemDC, hBitmap);
    BitBlt(hMemDC, 0, 0, LOGO_WIDTH, LOGO_HEIGHT, hScreen, pt.x, pt.y, SRCCOPY);
    GdiFlush();
    const auto* pPixels = static_cast<const uint32_t*>(pBits);
    std::vector<uint32_t> colours(pPixels, pPixels + LOGO_WIDTH * LOGO_HEIGHT);
    for (uint32_t& colour : colours)
        colour &= 0xFFFFFF;
    SelectObject(hMemDC, hOld);
    DeleteObject(hBitmap);
    DeleteDC(hMemDC);
    ReleaseDC(nullptr, hScreen);
    return colours;
}

}  // namespace

int LogoPixelsDiffering(HWND hDlg)
{
    static const std::vector<uint32_t> expected = LogoColours();
    const std::vector<uint32_t> shown = ScreenColours(hDlg);
    int nDiffering = 0;
    for (std::size_t i = 0; i < expected.size(); ++i)
        nDiffering += shown[i] != expected[i];
    return nDiffering;
}
