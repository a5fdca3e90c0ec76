/*
 * Opens a plug-in's editor on the desktop, runs the message loop so it can paint, and copies the
 * screen's pixels inside its window rectangle. The copy is of the screen, not of the window, so
 * the editor must be in front and stay open until the pixels are read.
 */
#include "EditorCapture.h"

#include "host/HostedPlugin.h"

#include <windows.h>

namespace kyvtest
{

namespace
{

juce::Image screenPixels (const RECT& area)
{
    const int width = area.right - area.left, height = area.bottom - area.top;
    if (width <= 0 || height <= 0)
        return {};
    juce::Image image (juce::Image::ARGB, width, height, false);
    HDC screen = ::GetDC (nullptr);
    HDC memory = ::CreateCompatibleDC (screen);
    HBITMAP bitmap = ::CreateCompatibleBitmap (screen, width, height);
    // The previous bitmap is kept to be selected back, since GetDIBits needs `bitmap` out of any
    // device context.
    auto* previous = ::SelectObject (memory, bitmap);
    const bool copied = ::BitBlt (memory, 0, 0, width, height, screen, area.left, area.top, SRCCOPY) != 0;
    ::SelectObject (memory, previous);

    BITMAPINFO info {};
    info.bmiHeader.biSize = sizeof (info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height; // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    std::vector<juce::uint32> rows ((size_t) width * (size_t) height);
    const bool read = copied && ::GetDIBits (memory, bitmap, 0, (UINT) height, rows.data(), &info, DIB_RGB_COLORS) == height;
    ::DeleteObject (bitmap);
    ::DeleteDC (memory);
    ::ReleaseDC (nullptr, screen);
    if (! read)
        return {};
    // Rows of 32-bit pixels have no padding, so y * width + x finds each one. BI_RGB leaves the
    // top byte undefined; the OR makes the pixel opaque, 0x00336699 becoming 0xff336699.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixelAt (x, y, juce::Colour (0xff000000 | rows[(size_t) (y * width + x)]));
    return image;
}

} // namespace

juce::Image captureEditor (juce::AudioPluginInstance& plugin)
{
    std::unique_ptr<juce::AudioProcessorEditor> editor (plugin.createEditorIfNeeded());
    if (editor == nullptr)
        return {};
    // A window of its own, without a frame, at the desktop's corner and in front of everything.
    editor->setTopLeftPosition (0, 0);
    editor->addToDesktop (0);
    editor->setVisible (true);
    editor->toFront (false);
    dispatchHostMessages (1500); // the plug-in's window opens and paints through the message loop
    juce::Image image;
    if (auto* window = static_cast<HWND> (editor->getWindowHandle()))
    {
        RECT area {};
        ::GetWindowRect (window, &area);
        image = screenPixels (area);
    }
    editor->removeFromDesktop();
    // The editor goes while its plug-in still exists, and the last dispatch handles messages left
    // by the closed window.
    editor.reset();
    dispatchHostMessages (100);
    return image;
}

} // namespace kyvtest
