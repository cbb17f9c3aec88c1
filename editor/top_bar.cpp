#include "top_bar.h"

#include "drawing.h"
#include "preset_names.h"
#include "zq48_processor.h"

namespace zq {

TopBar48::TopBar48(ZQ48Processor& p) : processor(p)
{
    setLookAndFeel(&lookAndFeel); // the buttons inherit it; menus are given it when shown

    for (auto* b : {&previousButton, &nextButton, &saveButton, &randomButton, &presetButton, &synthButton,
                    &settingsButton, &sequencerButton, &consoleButton, &keyboardButton, &allButton, &manualButton})
        addAndMakeVisible(b);

    previousButton.onClick = [this] { stepPreset(-1); };
    nextButton.onClick = [this] { stepPreset(+1); };
    saveButton.onClick = [this] { save(); };
    randomButton.onClick = [this] { processor.randomisePatch(); };
    presetButton.onClick = [this] { showPresetMenu(); };
    synthButton.onClick = [this] { setPage(0); };
    manualButton.onClick = [this] {
        if (onManual)
            onManual();
    };
    settingsButton.onClick = [this] { setPage(1); };
    sequencerButton.onClick = [this] { setView(0); };
    consoleButton.onClick = [this] { setView(1); };
    keyboardButton.onClick = [this] { setView(2); };
    allButton.onClick = [this] { setView(3); };
    randomButton.setTooltip("Random patch: oscillators, filters, envelopes and LFOs (keeps the cables)");

    setPage(0);
    refresh();
}

TopBar48::~TopBar48()
{
    setLookAndFeel(nullptr);
    // A dialog still open is a window of its own: it closes once the editor
    // has gone (closing it now would send mouse events into an editor being
    // taken apart). Its result finds no bar and does nothing.
    if (dialog != nullptr)
        juce::MessageManager::callAsync([open = dialog] {
            if (open != nullptr)
                open->exitModalState(0);
        });
    // The preset menu draws with the bar's look-and-feel, which goes with the
    // bar: the menu closes now, before it. Its result finds no bar.
    presetMenu.close();
}

void TopBar48::setPage(int p)
{
    page = p;
    synthButton.setToggleState(p == 0, juce::dontSendNotification);
    settingsButton.setToggleState(p == 1, juce::dontSendNotification);
    if (onPage)
        onPage(p);
}

void TopBar48::setView(int v)
{
    juce::TextButton* views[] = {&sequencerButton, &consoleButton, &keyboardButton, &allButton};
    for (int i = 0; i < 4; ++i)
        views[i]->setToggleState(i == v, juce::dontSendNotification);
    if (page != 0)
        setPage(0); // the panel shows before the view moves
    if (onView)
        onView(v);
}

void TopBar48::refresh()
{
    const int i = processor.currentProgram.load();
    const juce::String name = processor.presetName.get();
    juce::String category, file;
    if (i >= 0 && i < static_cast<int>(processor.presets.size()) &&
        processor.presets[static_cast<size_t>(i)].name == name) {
        category = processor.presets[static_cast<size_t>(i)].category;
        file = processor.presets[static_cast<size_t>(i)].file;
    }
    // The whole name, on one line; the button fits what it can.
    const juce::String shown =
        presetDisplayName(name, file, lookAndFeel.getTextButtonFont(presetButton, presetButton.getHeight()));
    presetButton.setButtonText(category.isEmpty() ? shown : category.toUpperCase() + "   " + shown);
    repaint();
}

void TopBar48::stepPreset(int delta)
{
    const int n = static_cast<int>(processor.presets.size());
    if (n == 0)
        return;
    processor.loadProgram(((processor.currentProgram.load() + delta) % n + n) % n);
}

juce::PopupMenu TopBar48::buildPresetMenu()
{
    juce::StringArray categories;
    std::vector<juce::PopupMenu> submenus;
    const int current = processor.currentProgram.load();
    const juce::Font font = lookAndFeel.getPopupMenuFont();
    for (size_t i = 0; i < processor.presets.size(); ++i) {
        const auto& entry = processor.presets[i];
        const juce::String category = entry.category.isEmpty() ? juce::String("Other") : entry.category;
        int c = categories.indexOf(category, false); // exact, case included
        if (c < 0) {
            c = categories.size();
            categories.add(category);
            submenus.emplace_back();
        }
        const int index = static_cast<int>(i);
        submenus[static_cast<size_t>(c)].addItem(
            index + 1, presetDisplayName(entry.name, entry.file, font, maxMenuNameWidth), true, index == current);
    }

    juce::PopupMenu menu;
    for (int c = 0; c < categories.size(); ++c)
        menu.addSubMenu(categories[c], submenus[static_cast<size_t>(c)]);
    menu.addSeparator();
    menu.addItem(initItemId, "Init");
    menu.addItem(showFolderItemId, "Show user presets folder");
    return menu;
}

void TopBar48::showPresetMenu()
{
    auto menu = buildPresetMenu();
    // The framework does not hand a component's look-and-feel to the menus
    // shown for it; the menu holds it weakly.
    menu.setLookAndFeel(&lookAndFeel);
    // Its result reaches the bar only while the bar exists.
    presetMenu.show(std::move(menu), juce::PopupMenu::Options().withTargetComponent(&presetButton),
                    [bar = juce::Component::SafePointer<TopBar48>(this)](int result) {
                        if (bar != nullptr)
                            bar->presetMenuFinished(result);
                    });
}

void TopBar48::presetMenuFinished(int result)
{
    if (result == initItemId) {
        processor.applyPatch(Patch()); // the current program stays
    } else if (result == showFolderItemId) {
        const auto folder = ZQ48Processor::getUserPresetFolder();
        // Fine when it exists; a failure, or no folder at all, reports nothing.
        if (folder != juce::File() && folder.createDirectory())
            folder.revealToUser();
    } else if (result > 0) {
        processor.loadProgram(result - 1);
    }
}

void TopBar48::save()
{
    if (dialog != nullptr) {
        dialog->toFront(true); // one at a time
        return;
    }
    auto window = std::make_unique<juce::AlertWindow>(
        "Save preset", "The preset keeps the panel, the cables and the settings.", juce::MessageBoxIconType::NoIcon);
    window->addTextEditor("name", processor.presetName.get(), {});
    window->addButton("Save", 1, juce::KeyPress(juce::KeyPress::returnKey));
    window->addButton("Cancel", 0, juce::KeyPress(juce::KeyPress::escapeKey));
    auto* field = window->getTextEditor("name");
    field->setInputRestrictions(maxPresetNameLength); // no more than a patch keeps of a name
    showDialog(std::move(window), [this](int result, juce::AlertWindow* w) { saveDialogFinished(result, w); });
    field->grabKeyboardFocus(); // typing replaces the name at once (the field selects all when focused)
}

void TopBar48::saveDialogFinished(int result, juce::AlertWindow* window)
{
    if (result != 1 || window == nullptr)
        return;
    const juce::String name = window->getTextEditorContents("name").trim();
    if (name.isNotEmpty()) // an empty name saves nothing and says nothing
        saveNamed(name);
}

void TopBar48::saveNamed(const juce::String& name)
{
    if (ZQ48Processor::getUserPresetFolder() == juce::File())
        tellNotSaved("There is no user presets folder: the path of the home folder is not UTF-8.");
    else if (ZQ48Processor::userPresetFile(name) == juce::File())
        tellNotSaved("Nothing of the name \"" + name + "\" can name a file. Choose a name with letters or digits.");
    else if (const auto other = ZQ48Processor::presetReplacedBySave(name))
        askToReplace(name, *other);
    else
        commitSave(name);
}

void TopBar48::askToReplace(const juce::String& name, const juce::String& other)
{
    const juce::String file = ZQ48Processor::userPresetFile(name).getFileName();
    const juce::String held =
        other.isEmpty() ? juce::String("something that is not a preset") : "the preset \"" + other + "\"";
    auto window = std::make_unique<juce::AlertWindow>("Replace preset?",
                                                      "The file \"" + file + "\" in the user presets folder holds " +
                                                          held + ". Saving \"" + name + "\" replaces it.",
                                                      juce::MessageBoxIconType::WarningIcon);
    window->addButton("Replace", 1, juce::KeyPress(juce::KeyPress::returnKey));
    window->addButton("Cancel", 0, juce::KeyPress(juce::KeyPress::escapeKey));
    showDialog(std::move(window), [this, name](int result, juce::AlertWindow*) {
        if (result == 1)
            commitSave(name);
    });
}

void TopBar48::commitSave(const juce::String& name)
{
    // On failure the processor changes neither the list nor the current name.
    if (!processor.saveUserPreset(name))
        tellNotSaved("The preset \"" + name + "\" could not be written to the user presets folder (" +
                     ZQ48Processor::getUserPresetFolder().getFullPathName() + ").");
}

void TopBar48::tellNotSaved(const juce::String& message)
{
    auto window =
        std::make_unique<juce::AlertWindow>("Preset not saved", message, juce::MessageBoxIconType::WarningIcon);
    window->addButton("OK", 0, juce::KeyPress(juce::KeyPress::returnKey), juce::KeyPress(juce::KeyPress::escapeKey));
    showDialog(std::move(window), {});
}

void TopBar48::showDialog(std::unique_ptr<juce::AlertWindow> window, std::function<void(int, juce::AlertWindow*)> then)
{
    // Centred on the editor by hand: a window told which component to centre
    // on would keep a pointer to it that outlives the editor.
    if (auto* top = getTopLevelComponent(); top != nullptr && top->isShowing())
        window->setCentrePosition(top->getScreenBounds().getCentre());
    dialog = window.get();
    window.release()->enterModalState(
        true,
        juce::ModalCallbackFunction::create(
            [bar = juce::Component::SafePointer<TopBar48>(this), then,
             shown = juce::Component::SafePointer<juce::AlertWindow>(dialog)](int result) {
                // The dialog is deleted after this call; the bar may be gone already.
                if (bar == nullptr)
                    return;
                if (bar->dialog == shown)
                    bar->dialog = nullptr;
                if (then)
                    then(result, shown.getComponent());
            }),
        true);
}

void TopBar48::resized()
{
    const int y = getHeight() / 2 - 13;
    previousButton.setBounds(210, y, 28, 26);
    presetButton.setBounds(240, y, 330, 26);
    nextButton.setBounds(572, y, 28, 26);
    saveButton.setBounds(606, y, 54, 26);
    randomButton.setBounds(664, y, 74, 26);
    sequencerButton.setBounds(760, y, 98, 26);
    consoleButton.setBounds(860, y, 98, 26);
    keyboardButton.setBounds(960, y, 98, 26);
    allButton.setBounds(1060, y, 50, 26);
    const int manualX = getWidth() - 100;
    manualButton.setBounds(manualX, y, 82, 26);
    settingsButton.setBounds(manualX - 106, y, 96, 26);
    synthButton.setBounds(manualX - 106 - 76, y, 72, 26);
}

void TopBar48::paint(juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    g.setGradientFill(juce::ColourGradient(juce::Colour(0xff1f1f22), 0.0f, 0.0f, juce::Colour(0xff121214), 0.0f,
                                           static_cast<float>(h), false));
    g.fillAll();
    g.setColour(juce::Colour(0xff000000));
    g.fillRect(0, h - 1, w, 1);

    g.setColour(juce::Colour(0xffeeebe2));
    g.setFont(makeFont(26.0f, true).withHorizontalScale(0.8f));
    g.drawText("ZQ48", 18, 0, 110, h, juce::Justification::centredLeft, true);
    g.setColour(juce::Colour(0xff8d8a82));
    g.setFont(makeFont(10.0f, true));
    g.drawText("QUELLMARK", 104, 0, 120, h, juce::Justification::centredLeft, true);
}

} // namespace zq
