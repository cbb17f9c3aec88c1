/*
 * Reads back what the screen shows for a rectangle of a component peer's window, so a test can
 * check the pixels the system actually displays. The logical area is scaled by the peer's platform
 * scale factor and rounded outward to whole physical pixels. On Windows it copies from the
 * screen's device context into a top-down 32-bit DIB section at the client area's screen position.
 * Elsewhere it opens its own X display connection and reads the window with XGetImage. Each pixel
 * is made opaque and stored in an RGB image, and an empty area or a failed system call gives an
 * invalid image instead.
 */
#include "screen_pixels.h"

#if JUCE_WINDOWS
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#endif

namespace editor_testing {

juce::Image screenPixels(juce::ComponentPeer& peer, juce::Rectangle<int> area)
{
    // Rounding outward keeps every partly covered physical pixel. For example, {1, 1, 10, 10} at
    // scale 1.5 becomes {1.5, 1.5, 15, 15}, whose container starts at 1 and is 16 pixels wide.
    const auto physical = (area.toDouble() * peer.getPlatformScaleFactor()).getSmallestIntegerContainer();
    const int w = physical.getWidth();
    const int h = physical.getHeight();
    // This returns before any device context or display connection is opened.
    if (w <= 0 || h <= 0)
        return {};
    juce::Image image(juce::Image::RGB, w, h, true);
    juce::Image::BitmapData out(image, juce::Image::BitmapData::writeOnly);
#if JUCE_WINDOWS
    // The screen's device context reads what the screen shows where the
    // window's client area lies.
    auto* window = static_cast<HWND>(peer.getNativeHandle());
    POINT origin{physical.getX(), physical.getY()};
    // The offset is in client coordinates, but BitBlt reads from the whole screen's DC, so the
    // point is converted to screen coordinates first.
    ClientToScreen(window, &origin);
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = w;
    // Top-down rows let pixels[y * w + x] run in the same order as the image's rows.
    info.bmiHeader.biHeight = -h; // rows from the top
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    // Each step runs only when the one before it succeeded, so `read` is false on any failure.
    const bool read = bitmap != nullptr && SelectObject(memory, bitmap) != nullptr &&
                      BitBlt(memory, 0, 0, w, h, screen, origin.x, origin.y, SRCCOPY);
    if (read) {
        // GDI may still be writing into the DIB, so flushing is needed before the CPU reads
        // `bits`.
        GdiFlush();
        const auto* pixels = static_cast<const juce::uint32*>(bits);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                out.setPixelColour(x, y, juce::Colour(pixels[y * w + x] | 0xff000000u));
    }
    // Cleanup runs on the failure path too, before the early return.
    if (bitmap != nullptr)
        DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    if (!read)
        return {};
#else
    // A connection of the test's own reads the window from the X server.
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return {};
    const auto window = static_cast<::Window>(reinterpret_cast<juce::pointer_sized_uint>(peer.getNativeHandle()));
    // The coordinates are relative to the window itself, and the call gives null on failure.
    XImage* pixels = XGetImage(display, window, physical.getX(), physical.getY(), static_cast<unsigned>(w),
                               static_cast<unsigned>(h), AllPlanes, ZPixmap);
    if (pixels != nullptr) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                out.setPixelColour(x, y,
                                   juce::Colour(static_cast<juce::uint32>(XGetPixel(pixels, x, y)) | 0xff000000u));
        // The XImage is freed before the display it came from is closed.
        XDestroyImage(pixels);
    }
    XCloseDisplay(display);
    if (pixels == nullptr)
        return {};
#endif
    return image;
}

} // namespace editor_testing
