#include "zq48_editor.h"

#include "drawing.h"
#include "panel_assets.h"
#include "snapshot_mode.h"
#include "view_framing.h"
#include "zq48_processor.h"

#include <algorithm>
#include <cmath>

const zq::manual::Theme ZQ48Editor::manualTheme{
    juce::Colour(0xff15161a), juce::Colour(0xff1d1f24), juce::Colour(0xffe9e6df),
    juce::Colour(0xff9a968e), juce::Colour(0xffe0b341), juce::Colour(0x22ffffff),
};

ZQ48Editor::ZQ48Editor(ZQ48Processor& p)
    : juce::AudioProcessorEditor(p), processor(p), topBar(p), panelView(p), panelPort(panelView), extView(p),
      lowerBar(p)
{
    addAndMakeVisible(content);
    for (auto* child : {static_cast<juce::Component*>(&topBar), static_cast<juce::Component*>(&panelPort),
                        static_cast<juce::Component*>(&extView), static_cast<juce::Component*>(&lowerBar)})
        content.addAndMakeVisible(child);

    content.setSize(baseWidth, baseHeight);
    topBar.setBounds(0, 0, baseWidth, 46);
    panelPort.setBounds(0, 46, baseWidth, 1080);
    extView.setBounds(0, 46, baseWidth, 1080);
    lowerBar.setBounds(0, 1126, baseWidth, 30);
    extView.setVisible(false);

    topBar.onPage = [this](int page) { showPage(page); };
    topBar.onManual = [this] { toggleManual(); };
    topBar.onView = [this](int index) { setView(index, true); };
    processor.patchChanged = [this] { handlePatchChanged(); };
    processor.cablesChanged = [this] { handleCablesChanged(); };

    // CONSOLE lights and asks for a glide; the jump puts the view there at
    // once, so the glide finds its target reached on its first tick.
    topBar.setView(1);
    setView(1, false);

    setResizable(true, true);
    setResizeLimits(baseWidth / 3, baseHeight / 3, static_cast<int>(baseWidth * 1.3),
                    static_cast<int>(baseHeight * 1.3));
    if (auto* c = getConstrainer())
        c->setFixedAspectRatio(static_cast<double>(baseWidth) / static_cast<double>(baseHeight));
    setSize(static_cast<int>(baseWidth * 0.62), static_cast<int>(baseHeight * 0.62));

    // The test mode, only with ZQ48_SNAPSHOT set: nothing else is read without it.
    if (const auto snapshot = zq::readSnapshotSettings())
        zq::startSnapshotMode(*this, *snapshot);
}

ZQ48Editor::~ZQ48Editor()
{
    // First of all: from here on a notification finds no editor to call.
    processor.patchChanged = nullptr;
    processor.cablesChanged = nullptr;
    // A plug-in's editor is deleted while its window is still on the screen,
    // and the host may have destroyed the window that holds it already. Shown,
    // every child taken away would ask the X server whether the window is
    // minimised, and a focused child would hand the focus to the window,
    // asking after the focused window's parents: requests about windows that
    // may be gone, whose errors reach the host's error handler (a GTK host
    // quits on them). Dropped focus and hidden, the teardown asks nothing.
    giveAwayKeyboardFocus();
    setVisible(false);
}

void ZQ48Editor::paint(juce::Graphics& g)
{
    // Not behind the viewport, which paints every pixel of its place.
    if (content.isVisible() && panelPort.isVisible())
        g.excludeClipRegion(zq::wholePixelsWithin(getLocalArea(&panelPort, panelPort.getLocalBounds().toFloat())));
    g.fillAll(juce::Colour(0xff0e0e0f));
}

void ZQ48Editor::resized()
{
    const float scale = static_cast<float>(getWidth()) / static_cast<float>(baseWidth);
    content.setTransform(juce::AffineTransform::scale(scale));
    // The window's resize corner, 18 window pixels square whatever the scale,
    // lies over the right end of the status bar: its text ends 4 window pixels
    // left of it.
    constexpr float resizeCorner = 18.0f, gap = 4.0f;
    const int clearance =
        resizableCorner != nullptr && scale > 0.0f ? static_cast<int>(std::ceil((resizeCorner + gap) / scale)) : 0;
    lowerBar.setRightClearance(std::max(14, clearance));
    // The manual is not scaled: it covers the window at its real size.
    if (manualHost.view != nullptr)
        manualHost.view->setBounds(getLocalBounds());
}

void ZQ48Editor::toggleManual()
{
    if (manualHost.view != nullptr)
        manualHost.view.reset();
    else
        manualHost.open(*this, manualTheme);
}

void ZQ48Editor::showPage(int page)
{
    panelPort.setVisible(page == 0);
    extView.setVisible(page == 1);
}

void ZQ48Editor::setView(int index, bool animate)
{
    const auto& assets = zq::PanelAssets::get();
    const auto view = zq::readViewRect(assets.layout["views"], viewNames[std::clamp(index, 0, 3)]);
    if (!view)
        return;
    const auto frame = zq::frameView(*view, zq::CanvasMapping::of(assets), static_cast<float>(panelPort.getWidth()),
                                     static_cast<float>(panelPort.getHeight()));
    panelPort.targetScale = frame.scale;
    panelPort.targetX = frame.x;
    panelPort.targetY = frame.y;
    panelPort.clampTarget();
    if (animate)
        panelPort.glide();
    else
        panelPort.jumpToTarget();
}

void ZQ48Editor::handlePatchChanged()
{
    topBar.refresh();
    repaint();
}

void ZQ48Editor::handleCablesChanged()
{
    panelView.syncCables();
}

// Defined with the editor, so that the processor never includes editor headers.
juce::AudioProcessorEditor* ZQ48Processor::createEditor()
{
    return new ZQ48Editor(*this);
}
