#pragma once
// The hand-written panel plan: cabinets, module faces, where every control,
// lamp, meter and key sits, and the legends printed around them. Positions are
// millimetres on the panel face (x right, y down). Jack positions come from the
// jack table; the plan only says how each jack is labelled.

#include <string>
#include <vector>

namespace panelgen {

enum class Side { above, below, left, right };

// Cap heights of the printed texts, mm. At the editor's default size a panel
// millimetre is about 1.24 screen pixels, so a 4 mm capital is five pixels
// tall: small, but it reads.
inline constexpr float kTitleCap = 5.0f;   // module titles, light on the dark band
inline constexpr float kHeadingCap = 4.4f; // section headings on a face
inline constexpr float kNameCap = 4.0f;    // names of controls and jacks
inline constexpr float kMarkCap = 3.6f;    // position marks, and scale numbers where 4 mm do not fit
inline constexpr float kScaleCap = 4.0f;   // scale numbers around a knob
inline constexpr float kFineCap = 1.6f;    // the maker's module codes in the corners

// The smallest cap heights the checks allow, by kind.
inline constexpr float kMinTitleCap = 4.4f;
inline constexpr float kMinNameCap = 4.0f;
inline constexpr float kMinMarkCap = 3.5f;

// Height of the dark title band at the top of a module face, mm.
inline constexpr float kTitleBand = 11.5f;

// How far below its track a horizontal slider's cap and its shadow reach, mm.
inline constexpr float kHorizontalCapReach = 6.0f;

enum class LegendKind { title, heading, name, mark, fine };

// A text printed on a face.
struct Legend {
    float x = 0, y = 0; // centre of the capitals' line, mm
    std::string text;
    float cap = kHeadingCap;
    LegendKind kind = LegendKind::heading;
    bool bold = true;
    bool light = false; // light ink (on dark bands) instead of the dark print
};

// What a cabinet stands on below its lower rail.
enum class Foot {
    none,
    cordTray, // a walnut cord tray across the cabinet's front, with the maker's plate
    woodRail, // a walnut rail along the front edge
};

struct Cabinet {
    std::string key;      // "seq", "console", "keyboard"
    float x0, y0, x1, y1; // outer edges including the wooden cheeks and the foot, mm
    float cheek;          // width of the wooden side cheeks, mm
    float rail;           // height of the rails above and below the faces, mm
    Foot foot = Foot::none;
    float footHeight = 0; // below the lower rail, down to y1, mm
};

struct Module {
    std::string code;      // "K42A"
    std::string name;      // printed in the title band
    float x0, y0, x1, y1;  // face rectangle, mm
    bool blank = false;    // a face with no module code printed (name plate, power panel)
};

struct Knob {
    std::string id, sheet;
    float x, y;
    float a0 = -150, a1 = 150;
    std::string label;
    Side labelSide = Side::above;
    bool numbers = true;              // a numbered 0..10 scale (continuous knobs)
    std::vector<std::string> marks;   // texts at the step angles (stepped knobs)
    float labelGap = 0;               // extra distance of the label, mm
    float markGap = 0;                // extra distance of the marks or numbers, mm
    float markCap = kScaleCap;        // cap height of the marks or numbers, mm
};

struct Slider {
    std::string id;
    bool horiz = false;
    float x = 0, y0 = 0, y1 = 0;  // vertical track
    float x0 = 0, x1 = 0, y = 0;  // horizontal track
    std::string label;
    Side labelSide = Side::above;
    std::string lo, hi; // texts at the two ends of a horizontal track; the label may stand left of lo
};

struct Switch {
    std::string id;
    float x, y;
    int positions;
    float length;
    bool vertical;
    std::vector<std::string> marks; // one text per position
    Side markSide;                  // where the position texts stand
    std::string label;
    Side labelSide = Side::above;
};

struct Lever {
    std::string id;
    float x, y0, y1;
    int positions;
    std::vector<std::string> marks;
    Side markSide;
    std::string label;
};

struct Toggle {
    std::string id;
    float x, y;
    int positions;
    std::string lpos;               // "vertical", "horizontal", "left", "right"
    std::vector<std::string> marks; // texts at the positions (up..down or left..right)
    std::string label;
    Side labelSide = Side::above;
};

struct Button {
    std::string id;
    float x, y;
    std::string shape, colour;
    float w, h;
    std::string label;
    Side labelSide = Side::above;
};

struct Led {
    std::string id;
    float x, y;
    std::string colour;
    std::string label;
    Side labelSide = Side::left;
};

struct Meter {
    std::string id;
    float x, y, w, h;
};

struct JackLabel {
    std::string id;
    std::string text;
    Side side = Side::below;
};

struct Key {
    int index;
    bool black;
    double x0, x1;
};

struct Plan {
    std::vector<Cabinet> cabinets;
    std::vector<Module> modules;
    std::vector<Knob> knobs;
    std::vector<Slider> sliders;
    std::vector<Switch> switches;
    std::vector<Lever> levers;
    std::vector<Toggle> toggles;
    std::vector<Button> buttons;
    std::vector<Led> leds;
    std::vector<Meter> meters;
    std::vector<JackLabel> jackLabels;
    std::vector<Legend> legends;
    std::vector<Key> keys;
    float keysX0 = 0, keysX1 = 0, keysY0 = 0, keysY1 = 0;
};

const Plan& panelPlan();

// The module code a jack belongs to, by jack index.
std::string moduleOfJack(int jackIndex);

// Diameter in mm of the knob drawn on a sheet.
float sheetDiameter(const std::string& sheet);

} // namespace panelgen
