/*
 * Turns a scenario file into a Scenario. parseScenario strips a byte-order mark and refuses text
 * that is over 4 MB, nested too deep or followed by trailing text; a Reader then checks the parsed
 * document part by part. The Reader writes straight into the caller's Scenario, error and
 * warnings, and its first failure sets error and returns false, leaving the Scenario partly
 * filled. The preset parts are only validated, then read through Patch::fromVar and limited by
 * takePreset; the render part comes last, so its factor overrides the quality setting.
 */
#include "scenario.h"

#include <algorithm>
#include <cmath>

#include "jack_table.h"
#include "patch.h"
#include "safe_json.h"
#include "setting_table.h"

namespace {

// A scenario may be larger than a preset (long event lists); the JSON reader
// still sees no text that could exhaust its stack (safe_json.h).
constexpr size_t maxTextBytes = 4 * 1024 * 1024;

// Searches the setting table linearly and returns null for an unknown id.
const SettingDef* findSetting(const juce::String& id)
{
    for (const auto& def : settingDefs())
        if (id == def.id)
            return &def;
    return nullptr;
}

// Only JSON numbers count; a string such as "5" is refused.
bool isNumber(const juce::var& v)
{
    return v.isInt() || v.isInt64() || v.isDouble();
}

// A number that must be a whole number in lo..hi.
bool wholeNumber(const juce::var& v, int lo, int hi, int& out)
{
    // For example, 3.0 gives 3, while 2.5, NaN or a value outside lo..hi return false and leave
    // `out` untouched.
    if (!isNumber(v))
        return false;
    const double d = static_cast<double>(v);
    if (!std::isfinite(d) || d != std::floor(d) || d < lo || d > hi)
        return false;
    out = static_cast<int>(d);
    return true;
}

juce::String quoted(const juce::String& s)
{
    return "\"" + s + "\"";
}

class Reader {
  public:
    // Holds references only, so the Scenario, error text and warning list must outlive the Reader.
    Reader(Scenario& s, juce::String& e, juce::StringArray& w) : sc(s), error(e), warnings(w) {}

    bool document(const juce::var& doc)
    {
        auto* object = doc.getDynamicObject();
        // JSON arrays are refused as well as scalars.
        if (object == nullptr || doc.isArray())
            return fail("the scenario must be a JSON object");
        // A key the renderer does not know is most likely a typo ("rendr"),
        // whose part would otherwise render with its defaults.
        static const juce::StringArray known{"name",     "category", "demoNotes", "panel",
                                             "settings", "cables",   "run",       "render"};
        // Any key outside the list stops the whole read before anything is taken into the
        // Scenario.
        for (const auto& p : object->getProperties())
            if (!known.contains(p.name.toString()))
                return fail("unknown key " + quoted(p.name.toString()) + " (known: " + known.joinIntoString(", ") +
                            ")");

        // The preset part is checked strictly here, so that a typo is an
        // error rather than a control quietly left at its default, and then
        // read by the instrument's own preset reader.
        if (doc.hasProperty("panel") && !panel(doc["panel"]))
            return false;
        if (doc.hasProperty("settings") && !settings(doc["settings"]))
            return false;
        if (doc.hasProperty("cables") && !cables(doc["cables"]))
            return false;
        if (doc.hasProperty("run") && !doc["run"].isBool())
            return fail("\"run\" must be true or false");
        // Runs only once panel, settings and cables have passed their checks, and is handed the
        // whole document.
        takePreset(Patch::fromVar(doc));
        // Read after takePreset so that a "factor" here replaces the one the quality setting gave.
        if (doc.hasProperty("render") && !render(doc["render"]))
            return false;
        return true;
    }

  private:
    Scenario& sc;
    juce::String& error;
    juce::StringArray& warnings;
    // Holds the oversampling factor from the "quality" setting, and stays 0 while the preset names
    // no quality.
    int qualityFactor = 0;

    // Returns false so that callers can write return fail(...).
    bool fail(const juce::String& message)
    {
        error = message;
        return false;
    }

    // Control id -> value pairs of an object ("panel" and the "set" events).
    bool controlValues(const juce::var& v, const juce::String& where, std::vector<std::pair<int, float>>& out)
    {
        auto* object = v.getDynamicObject();
        if (object == nullptr || v.isArray())
            return fail(where + " must be an object of control ids to values");
        for (const auto& p : object->getProperties()) {
            const juce::String id = p.name.toString();
            const int index = findControlIndex(id.toStdString());
            if (index < 0)
                return fail("unknown control id " + quoted(id) + " in " + where);
            if (!isNumber(p.value) || !std::isfinite(static_cast<double>(p.value)))
                return fail("the value of " + quoted(id) + " in " + where + " must be a number");
            // Values are limited to the control's range, not refused, so 1.7 on a continuous
            // control becomes 1. On a failure, the pairs read so far stay in `out`.
            out.emplace_back(index, limitPanelValue(index, static_cast<double>(p.value)));
        }
        return true;
    }

    bool panel(const juce::var& v)
    {
        std::vector<std::pair<int, float>> values;
        // The values are thrown away because this only validates; takePreset reads the real ones
        // from the Patch.
        return controlValues(v, "\"panel\"", values);
    }

    // The values of a checked preset part, as the instrument applies them:
    // controls and settings limited to their ranges, choices rounded halves
    // upward, the cords in order.
    void takePreset(const Patch& patch)
    {
        // Reads the panel back from the Patch and limits every control again, whether or not the
        // scenario named it.
        for (int i = 0; i < numControls; ++i)
            sc.panel[static_cast<size_t>(i)] = limitPanelValue(i, patch.panel[static_cast<size_t>(i)]);
        SettingValues& s = sc.settings;
        for (const auto& setting : patch.settings) {
            const juce::String id = setting.name.toString();
            const SettingDef* def = findSetting(id);
            // def is used without a null check, so every setting the Patch holds must be one the
            // table knows.
            double value = std::clamp(static_cast<double>(setting.value), static_cast<double>(def->min),
                                      static_cast<double>(def->max));
            if (def->steps > 0)
                value = std::floor(value + 0.5); // a choice, halves upward
            const auto f = static_cast<float>(value);
            if (id == "voices")
                s.voices = f;
            else if (id == "droop")
                s.droop = f;
            else if (id == "vcf1_model")
                s.vcf1Model = f;
            else if (id == "vcf1_mode")
                s.vcf1Mode = f;
            else if (id == "drift")
                s.drift = f;
            else if (id == "seq_clock")
                s.seqClock = f;
            else if (id == "seq_follow")
                s.seqFollow = f;
            else if (id == "output")
                s.output = f;
            else if (id == "quality")
                qualityFactor = 1 << static_cast<int>(f);
            // midi_bend: a scenario has no MIDI bend, nothing to switch.
        }
        if (qualityFactor > 0) // a "factor" under "render", read later, has the last word
            sc.factor = qualityFactor;
        for (const auto& cord : patch.cables)
            sc.cables.push_back({cord.src, cord.dst});
        sc.run = patch.run;
    }

    bool settings(const juce::var& v)
    {
        auto* object = v.getDynamicObject();
        if (object == nullptr || v.isArray())
            return fail("\"settings\" must be an object of setting ids to values");
        // Checks only ids and number types here; range limiting happens in takePreset.
        for (const auto& p : object->getProperties()) {
            const juce::String id = p.name.toString();
            if (findSetting(id) == nullptr)
                return fail("unknown setting id " + quoted(id) + " in \"settings\"");
            if (!isNumber(p.value) || !std::isfinite(static_cast<double>(p.value)))
                return fail("the value of setting " + quoted(id) + " must be a number");
        }
        return true;
    }

    bool cables(const juce::var& v)
    {
        if (!v.isArray())
            return fail("\"cables\" must be an array of cords");
        std::vector<int> ends; // destinations of the cords so far
        int k = 0;
        for (const auto& cord : *v.getArray()) {
            // Numbers cords from 0 in messages.
            const juce::String where = "cord " + juce::String(k++) + " of \"cables\"";
            if (cord.getDynamicObject() == nullptr || cord.isArray())
                return fail(where + " must be an object with \"src\" and \"dst\"");
            if (!cord["src"].isString() || !cord["dst"].isString())
                return fail(where + " needs \"src\" and \"dst\" jack ids");
            const juce::String srcId = cord["src"].toString();
            const juce::String dstId = cord["dst"].toString();
            const int src = findJackIndex(srcId.toStdString());
            const int dst = findJackIndex(dstId.toStdString());
            if (src < 0)
                return fail("unknown jack id " + quoted(srcId) + " in " + where);
            if (dst < 0)
                return fail("unknown jack id " + quoted(dstId) + " in " + where);
            // Only direction is checked: the source may not be an input and the destination may
            // not be an output, so jacks of other kinds pass at either end.
            if (jackDefs[src].kind == JackKind::input)
                return fail(where + ": " + quoted(srcId) + " is an input and cannot be a cord's source");
            if (jackDefs[dst].kind == JackKind::output)
                return fail(where + ": " + quoted(dstId) + " is an output and cannot be a cord's destination");
            if (src == dst)
                return fail(where + " joins " + quoted(srcId) + " to itself");
            // A second cord into the same destination warns but does not fail, and each further
            // one warns again.
            if (std::find(ends.begin(), ends.end(), dst) != ends.end())
                warnings.add("two cords end in " + quoted(dstId) + "; the later one routes");
            ends.push_back(dst);
        }
        return true;
    }

    bool render(const juce::var& v)
    {
        auto* object = v.getDynamicObject();
        if (object == nullptr || v.isArray())
            return fail("\"render\" must be an object");
        static const juce::StringArray known{"rate", "factor", "seconds", "events", "probes"};
        for (const auto& p : object->getProperties())
            if (!known.contains(p.name.toString()))
                return fail("unknown key " + quoted(p.name.toString()) + " in \"render\"");
        // wholeNumber writes sc.rate directly, changing it only when the value passes.
        if (v.hasProperty("rate") && !wholeNumber(v["rate"], minRate, maxRate, sc.rate))
            return fail("\"rate\" must be a whole number of hertz from " + juce::String(minRate) + " to " +
                        juce::String(maxRate));
        if (v.hasProperty("factor")) {
            int f = 0;
            // Accepts whole numbers 1 to 4 except 3.
            if (!wholeNumber(v["factor"], 1, 4, f) || f == 3)
                return fail("\"factor\" must be 1, 2 or 4");
            sc.factor = f;
        }
        if (v.hasProperty("seconds")) {
            const juce::var s = v["seconds"];
            // !(s >= 0) also refuses NaN, and an infinity fails the maxSeconds bound.
            if (!isNumber(s) || !(static_cast<double>(s) >= 0.0) || static_cast<double>(s) > maxSeconds)
                return fail("\"seconds\" must be a number from 0 to " + juce::String(maxSeconds));
            sc.seconds = static_cast<double>(s);
        }
        // Events are read after "seconds" whatever the key order in the file, so the late-event
        // warning compares against the final length.
        if (v.hasProperty("events") && !events(v["events"]))
            return false;
        if (v.hasProperty("probes") && !probes(v["probes"]))
            return false;
        return true;
    }

    bool events(const juce::var& v)
    {
        if (!v.isArray())
            return fail("\"events\" must be an array");
        int k = 0;
        for (const auto& ev : *v.getArray()) {
            const juce::String where = "event " + juce::String(k++);
            auto* object = ev.getDynamicObject();
            if (object == nullptr || ev.isArray())
                return fail(where + " must be an object");
            ScenarioEvent e;
            if (!isNumber(ev["t"]) || !(static_cast<double>(ev["t"]) >= 0.0) ||
                !std::isfinite(static_cast<double>(ev["t"])))
                return fail(where + " needs a time \"t\" in seconds, 0 or more");
            e.time = static_cast<double>(ev["t"]);

            // Counts which of the four kind keys are present; none, or more than one, is an error.
            int kinds = 0;
            for (const char* key : {"noteOn", "noteOff", "seq", "set"})
                kinds += ev.hasProperty(key) ? 1 : 0;
            if (kinds != 1)
                return fail(where + " needs exactly one of \"noteOn\", \"noteOff\", \"seq\", \"set\"");
            for (const auto& p : object->getProperties()) {
                const juce::String key = p.name.toString();
                // velocity is allowed only beside noteOn.
                const bool allowed = key == "t" || key == "noteOn" || key == "noteOff" || key == "seq" ||
                                     key == "set" || (key == "velocity" && ev.hasProperty("noteOn"));
                if (!allowed)
                    return fail("unknown key " + quoted(key) + " in " + where);
            }

            if (ev.hasProperty("noteOn")) {
                e.kind = ScenarioEvent::Kind::noteOn;
                // The note goes into the event, and velocity keeps the event's own default when
                // absent.
                if (!wholeNumber(ev["noteOn"], 0, 127, e.note))
                    return fail(where + ": \"noteOn\" must be a MIDI note 0..127");
                if (ev.hasProperty("velocity")) {
                    const juce::var vel = ev["velocity"];
                    if (!isNumber(vel) || !(static_cast<double>(vel) >= 0.0) || static_cast<double>(vel) > 1.0)
                        return fail(where + ": \"velocity\" must be a number from 0 to 1");
                    e.velocity = static_cast<float>(static_cast<double>(vel));
                }
            } else if (ev.hasProperty("noteOff")) {
                e.kind = ScenarioEvent::Kind::noteOff;
                if (!wholeNumber(ev["noteOff"], 0, 127, e.note))
                    return fail(where + ": \"noteOff\" must be a MIDI note 0..127");
            } else if (ev.hasProperty("seq")) {
                e.kind = ScenarioEvent::Kind::seq;
                // A non-string value becomes empty and falls through to the error below;
                // "continue" maps to resume.
                const juce::String a = ev["seq"].isString() ? ev["seq"].toString() : juce::String();
                if (a == "start")
                    e.seq = ScenarioEvent::SeqAction::start;
                else if (a == "continue")
                    e.seq = ScenarioEvent::SeqAction::resume;
                else if (a == "stop")
                    e.seq = ScenarioEvent::SeqAction::stop;
                else if (a == "end")
                    e.seq = ScenarioEvent::SeqAction::end;
                else
                    return fail(where + ": \"seq\" must be \"start\", \"continue\", \"stop\" or \"end\"");
            } else {
                e.kind = ScenarioEvent::Kind::set;
                if (!controlValues(ev["set"], where + "'s \"set\"", e.sets))
                    return false;
            }
            // A late event is still stored; it only draws a warning.
            if (e.time > sc.seconds)
                warnings.add(where + " at " + juce::String(e.time) + " s lies after the end and is not played");
            sc.events.push_back(std::move(e));
        }
        // The sort is stable, so events at the same time keep their order in the file.
        std::stable_sort(sc.events.begin(), sc.events.end(),
                         [](const ScenarioEvent& a, const ScenarioEvent& b) { return a.time < b.time; });
        return true;
    }

    bool probes(const juce::var& v)
    {
        if (!v.isArray())
            return fail("\"probes\" must be an array of jack ids");
        for (const auto& p : *v.getArray()) {
            if (!p.isString())
                return fail("\"probes\" must hold jack ids as strings");
            const int j = findJackIndex(p.toString().toStdString());
            if (j < 0)
                return fail("unknown jack id " + quoted(p.toString()) + " in \"probes\"");
            sc.probes.push_back(j);
        }
        // The count is checked only after the whole array has been read and stored.
        if (static_cast<int>(sc.probes.size()) > maxProbes)
            return fail("at most " + juce::String(maxProbes) + " probes");
        return true;
    }
};

} // namespace

Scenario::Scenario()
{
    // Every control starts at its table default until a preset is taken.
    for (int i = 0; i < numControls; ++i)
        panel[static_cast<size_t>(i)] = controlDefs[i].defaultValue;
}

float limitPanelValue(int control, double value)
{
    const ControlDef& def = controlDefs[control];
    // Stepped controls clamp to 0..steps-1 and round halves up, so with steps 3, 1.5 gives 2 and 7
    // gives 2; other controls clamp to 0..1.
    if (def.steps > 0)
        return static_cast<float>(std::floor(std::clamp(value, 0.0, static_cast<double>(def.steps - 1)) + 0.5));
    return static_cast<float>(std::clamp(value, 0.0, 1.0));
}

bool parseScenario(const juce::String& fileText, Scenario& out, juce::String& error, juce::StringArray& warnings)
{
    // A byte-order mark, as some editors write at the start of UTF-8 files, is not part of the JSON.
    const juce::String text = fileText[0] == 0xfeff ? fileText.substring(1) : fileText;
    // The limit counts UTF-8 bytes, not characters.
    if (text.getNumBytesAsUTF8() > maxTextBytes)
        return (error = "the scenario is larger than 4 MB"), false;
    // The nesting scan runs before the parser, so over-deep brackets never reach it.
    if (!jsonNestingWithin(text, maxJsonNesting))
        return (error = "the scenario nests brackets deeper than " + juce::String(maxJsonNesting) +
                        " or has a minus sign without a number"),
               false;

    juce::var doc;
    // The parse is also held to the byte limit.
    const juce::Result parsed = parseJsonSafely(text, doc, maxTextBytes);
    if (parsed.failed())
        return (error = "invalid JSON: " + parsed.getErrorMessage()), false;
    // The reader stops after the first value: anything after it, such as the
    // rest of an object closed too early, would be dropped without a word.
    const juce::String after = jsonTextAfterFirstValue(text).trimStart();
    if (after.isNotEmpty()) {
        const int line = text.dropLastCharacters(after.length()).retainCharacters("\n").length() + 1;
        return (error = "text after the end of the scenario's JSON object, at line " + juce::String(line) + ": " +
                        quoted(after.trimEnd().substring(0, 40))),
               false;
    }

    // Every check, and all copying into `out`, happens inside this call.
    Reader reader(out, error, warnings);
    return reader.document(doc);
}
