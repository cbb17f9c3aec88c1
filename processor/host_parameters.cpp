// The 229 host parameters: the 219 panel controls in table order, then the
// 10 settings in table order. A panel control's plain value is its choice
// index or its position 0..1; a setting's is its choice index or its value in
// its own range.

#include <cmath>

#include "choice_parameter.h"
#include "choice_rounding.h"
#include "float_parameter.h"
#include "value_text.h"
#include "zq48_processor.h"

namespace {
constexpr int parameterVersion = 1;
} // namespace

juce::AudioProcessorValueTreeState::ParameterLayout ZQ48Processor::createLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    for (int i = 0; i < numControls; ++i) {
        const ControlDef& def = controlDefs[i];
        const juce::ParameterID id{def.id, parameterVersion};
        if (def.steps > 0) {
            layout.add(
                std::make_unique<ChoiceParameter>(id, def.name, controlChoices(i), static_cast<int>(def.defaultValue)));
        } else {
            layout.add(std::make_unique<FloatParameter>(
                id, def.name, juce::NormalisableRange<float>(0.0f, 1.0f), def.defaultValue,
                [i](float value) { return controlValueToText(i, value); },
                [i](const juce::String& text) { return controlTextToValue(i, text); }));
        }
    }

    for (const SettingDef& def : settingDefs()) {
        const juce::ParameterID id{def.id, parameterVersion};
        if (def.steps > 0) {
            layout.add(
                std::make_unique<ChoiceParameter>(id, def.name, splitChoices(def), static_cast<int>(def.defaultValue)));
        } else {
            const SettingDef& row = def; // the table lives for the whole run
            layout.add(std::make_unique<FloatParameter>(
                id, def.name, juce::NormalisableRange<float>(def.min, def.max), def.defaultValue,
                [&row](float value) { return settingValueToText(row, value); },
                [&row](const juce::String& text) { return settingTextToValue(row, text); }));
        }
    }
    return layout;
}

void ZQ48Processor::setParameterValue(const juce::String& id, float plainValue)
{
    auto* parameter = apvts.getParameter(id);
    if (parameter == nullptr)
        return;
    const auto& range = parameter->getNormalisableRange();
    float plain = std::isnan(plainValue) ? range.start : juce::jlimit(range.start, range.end, plainValue);
    if (auto* choice = dynamic_cast<juce::AudioParameterChoice*>(parameter))
        plain = static_cast<float>(choiceIndex(plain, choice->choices.size()));
    const float normalised = range.convertTo0to1(plain);
    // A value that stays is not told: a host such as Ardour queues every
    // edit for its next cycle in a queue of bounded size, and a program
    // change that told all 229 overflowed it when the host did not play.
    if (parameter->getValue() == normalised)
        return;
    parameter->setValueNotifyingHost(normalised);
}
