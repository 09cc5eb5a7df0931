/*
 * Saves a tiny bitmap with SDL, loads it back through the Win32-style image calls, and checks its
 * size, its pixels and a stretched copy drawn between two memory device contexts.
 */
#include "platform/gdi/Gdi.h"

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdio>
#include <string>
#include <unistd.h>

TEST(Gdi, MissingBitmapIsNullAndABitmapFileLoadsAndStretches) {
    EXPECT_EQ(LoadImageA(nullptr, "./no-such-background.data", IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE), nullptr);

    // A 2 x 1 bitmap: red, blue.
    std::string path = "/tmp/gdi-test-" + std::to_string(::getpid()) + ".bmp";
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 2, 1, 32, SDL_PIXELFORMAT_RGB888);
    ASSERT_NE(surface, nullptr);
    static_cast<Uint32*>(surface->pixels)[0] = 0xff0000;
    static_cast<Uint32*>(surface->pixels)[1] = 0x0000ff;
    ASSERT_EQ(SDL_SaveBMP(surface, path.c_str()), 0);
    SDL_FreeSurface(surface);

    HBITMAP bitmap = static_cast<HBITMAP>(LoadImageA(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
    ASSERT_NE(bitmap, nullptr);
    BITMAP info;
    ASSERT_EQ(GetObjectA(bitmap, sizeof info, &info), static_cast<int>(sizeof info));
    EXPECT_EQ(info.bmWidth, 2);
    EXPECT_EQ(info.bmHeight, 1);
    // Pixels read back as 0xRRGGBB, the reverse byte order of a Win32 COLORREF. A column equal to
    // the width is already outside and gives -1.
    EXPECT_EQ(platform::gdi::GetBitmapPixel(bitmap, 0, 0), 0xff0000);
    EXPECT_EQ(platform::gdi::GetBitmapPixel(bitmap, 1, 0), 0x0000ff);
    EXPECT_EQ(platform::gdi::GetBitmapPixel(bitmap, 2, 0), -1);

    // Stretched to 4 x 2 without smoothing: each source pixel covers a 2 x 2 block.
    HBITMAP target = CreateCompatibleBitmap(nullptr, 4, 2);
    HDC source = CreateCompatibleDC(nullptr), destination = CreateCompatibleDC(nullptr);
    SelectObject(source, bitmap);
    SelectObject(destination, target);
    SetStretchBltMode(destination, COLORONCOLOR);
    EXPECT_TRUE(StretchBlt(destination, 0, 0, 4, 2, source, 0, 0, 2, 1, SRCCOPY));
    // Target column 1 comes from source column 1 * 2 / 4 = 0, which is red, and column 2 from 2 *
    // 2 / 4 = 1, which is blue.
    EXPECT_EQ(platform::gdi::GetBitmapPixel(target, 1, 1), 0xff0000);
    EXPECT_EQ(platform::gdi::GetBitmapPixel(target, 2, 0), 0x0000ff);
    // The contexts go first, because a bitmap must not be deleted while it is still selected into
    // one.
    DeleteDC(source);
    DeleteDC(destination);
    DeleteObject(bitmap);
    DeleteObject(target);
    std::remove(path.c_str());
}
