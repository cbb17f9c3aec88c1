// zq48-render run as a user runs it: scenario files in, WAV files and
// messages out, and a non-zero exit (never a crash) on bad input.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct ToolRun {
    int exitCode = -1;  // -1 when the tool did not exit normally (a crash)
    std::string output; // stdout and stderr
};

class RenderTool : public ::testing::Test {
  protected:
    fs::path dir;

    void SetUp() override
    {
        dir = fs::temp_directory_path() /
              ("zq48_render_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    fs::path write(const std::string& name, const std::string& text)
    {
        const fs::path p = dir / name;
        std::ofstream(p, std::ios::binary) << text;
        return p;
    }

    // A path in single quotes for the shell (built by appending: gcc 12 warns
    // falsely about prepending to a std::string).
    static std::string quoted(const fs::path& p)
    {
        std::string q(1, '\'');
        q += p.string();
        q += '\'';
        return q;
    }

    static ToolRun run(const std::string& args)
    {
        ToolRun r;
        std::string cmd = quoted(ZQ48_RENDER_PATH);
        cmd += ' ';
        cmd += args;
        cmd += " 2>&1";
        FILE* pipe = popen(cmd.c_str(), "r");
        if (pipe == nullptr)
            return r;
        std::array<char, 512> buf{};
        while (fgets(buf.data(), static_cast<int>(buf.size()), pipe) != nullptr)
            r.output += buf.data();
        const int status = pclose(pipe);
        if (WIFEXITED(status))
            r.exitCode = WEXITSTATUS(status);
        return r;
    }

    ToolRun render(const std::string& scenario)
    {
        const fs::path in = write("scenario.json", scenario);
        return run(quoted(in) + ' ' + quoted(dir / "out.wav"));
    }

    // The scenario is refused with exit code 1 and a message that holds
    // `message`, and no file is written.
    void expectRefused(const std::string& scenario, const std::string& message)
    {
        const ToolRun r = render(scenario);
        EXPECT_EQ(r.exitCode, 1) << scenario << "\n" << r.output;
        EXPECT_NE(r.output.find(message), std::string::npos) << scenario << "\n" << r.output;
        EXPECT_EQ(r.output.find("zq48-render: "), 0u) << scenario << "\n" << r.output;
        EXPECT_FALSE(fs::exists(dir / "out.wav")) << scenario;
    }
};

struct Wav {
    int format = 0, channels = 0, rate = 0, bits = 0;
    std::vector<float> samples; // interleaved
    size_t frames() const { return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0; }
    float at(size_t frame, int channel) const
    {
        return samples[frame * static_cast<size_t>(channels) + static_cast<size_t>(channel)];
    }
};

uint32_t u32(const std::vector<uint8_t>& b, size_t i)
{
    return static_cast<uint32_t>(b[i]) | static_cast<uint32_t>(b[i + 1]) << 8 | static_cast<uint32_t>(b[i + 2]) << 16 |
           static_cast<uint32_t>(b[i + 3]) << 24;
}
uint16_t u16(const std::vector<uint8_t>& b, size_t i)
{
    return static_cast<uint16_t>(b[i] | b[i + 1] << 8);
}

bool readWav(const fs::path& p, Wav& w)
{
    std::ifstream f(p, std::ios::binary);
    std::vector<uint8_t> b((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0)
        return false;
    if (u32(b, 4) + 8 != b.size())
        return false;
    for (size_t i = 12; i + 8 <= b.size();) {
        const uint32_t size = u32(b, i + 4);
        if (std::memcmp(b.data() + i, "fmt ", 4) == 0) {
            w.format = u16(b, i + 8);
            w.channels = u16(b, i + 10);
            w.rate = static_cast<int>(u32(b, i + 12));
            w.bits = u16(b, i + 22);
        } else if (std::memcmp(b.data() + i, "data", 4) == 0) {
            w.samples.resize(size / 4);
            std::memcpy(w.samples.data(), b.data() + i + 8, w.samples.size() * 4);
        }
        i += 8 + size + (size & 1);
    }
    return w.channels > 0;
}

} // namespace

TEST_F(RenderTool, RendersAScenarioWithProbes)
{
    const ToolRun r = render(R"({
        "name": "Probe test", "demoNotes": "ignored",
        "panel": { "vcf1_cutoff": 0.7, "vco1_wave": 3 },
        "settings": { "voices": 2, "drift": 0 },
        "cables": [ { "src": "lfo1_out", "dst": "vcf1_cv", "color": "blue" } ],
        "render": { "rate": 44100, "factor": 4, "seconds": 1.0,
            "events": [ { "t": 0.1, "noteOn": 69, "velocity": 1.0 },
                        { "t": 0.6, "noteOff": 69 },
                        { "t": 0.3, "set": { "vcf1_cutoff": 0.4 } } ],
            "probes": [ "kb_gate", "adsr1_out", "vcf1_cv" ] } })");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    Wav w;
    ASSERT_TRUE(readWav(dir / "out.wav", w));
    EXPECT_EQ(w.format, 0xFFFE); // extensible: more than two channels
    EXPECT_EQ(w.channels, 5);
    EXPECT_EQ(w.rate, 44100);
    EXPECT_EQ(w.bits, 32);
    ASSERT_EQ(w.frames(), 44100u);

    // The gate probe follows the key exactly, sample by sample.
    EXPECT_EQ(w.at(4409, 2), 0.0f);
    EXPECT_EQ(w.at(4410, 2), 15.0f);
    EXPECT_EQ(w.at(26459, 2), 15.0f);
    EXPECT_EQ(w.at(26460, 2), 0.0f);
    // The envelope reaches its 10 V peak; the cord carries LFO-1 into VCF-1's CV.
    float envPeak = 0, cvPeak = 0, outPeak = 0;
    for (size_t i = 0; i < w.frames(); ++i) {
        envPeak = std::max(envPeak, w.at(i, 3));
        cvPeak = std::max(cvPeak, std::fabs(w.at(i, 4)));
        outPeak = std::max({outPeak, std::fabs(w.at(i, 0)), std::fabs(w.at(i, 1))});
        ASSERT_TRUE(std::isfinite(w.at(i, 0)) && std::isfinite(w.at(i, 1)));
    }
    EXPECT_GT(envPeak, 9.99f); // 10 V at an internal sample, just under it at the host samples after
    EXPECT_GT(cvPeak, 1.0f);
    EXPECT_GT(outPeak, 0.05f);
    EXPECT_LE(outPeak, 1.0f);
    // Silent before the note.
    for (size_t i = 0; i < 4410; ++i)
        ASSERT_EQ(w.at(i, 0), 0.0f) << i;
}

TEST_F(RenderTool, DefaultsAndPlainStereo)
{
    // A preset document alone renders 2 s at 48 kHz, factor 2, as plain stereo IEEE float.
    const ToolRun r = render(R"({ "panel": {}, "run": true })");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    Wav w;
    ASSERT_TRUE(readWav(dir / "out.wav", w));
    EXPECT_EQ(w.format, 3);
    EXPECT_EQ(w.channels, 2);
    EXPECT_EQ(w.rate, 48000);
    EXPECT_EQ(w.frames(), 96000u);
}

TEST_F(RenderTool, SequencerEventsAndRunFlag)
{
    const ToolRun r = render(R"({ "run": true, "panel": { "clk_rate": 1.0 },
        "render": { "seconds": 0.5, "events": [ { "t": 0.25, "seq": "stop" } ], "probes": [ "clk_out1", "seq_endout" ] } })");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    Wav w;
    ASSERT_TRUE(readWav(dir / "out.wav", w));
    EXPECT_EQ(w.at(100, 3), 0.0f);    // running: END output low
    EXPECT_EQ(w.at(23000, 3), 15.0f); // stopped at 0.25 s: END high
    int clockEdges = 0;
    for (size_t i = 1; i < 12000; ++i)
        clockEdges += w.at(i - 1, 2) < 7.5f && w.at(i, 2) >= 7.5f ? 1 : 0;
    EXPECT_GE(clockEdges, 2);
}

// Every kind of bad input: a clear message naming the problem and exit code 1.
TEST_F(RenderTool, BadInputIsReportedNeverCrashes)
{
    struct Case {
        const char* scenario;
        const char* message;
    };
    const Case cases[] = {
        {"{", "invalid JSON"},
        {"[1, 2]", "must be a JSON object"},
        {"42", "invalid JSON"},
        {R"({"panel": {"vcf9_cutoff": 0.5}})", "unknown control id \"vcf9_cutoff\""},
        {R"({"panel": {"vcf1_cutoff": "high"}})", "must be a number"},
        {R"({"panel": [1, 2]})", "\"panel\" must be an object"},
        {R"({"settings": {"polyphony": 4}})", "unknown setting id \"polyphony\""},
        {R"({"settings": {"voices": null}})", "must be a number"},
        {R"({"cables": {"src": "vco1_saw"}})", "\"cables\" must be an array"},
        {R"({"cables": [{"src": "vco9_saw", "dst": "vcf1_in"}]})", "unknown jack id \"vco9_saw\""},
        {R"({"cables": [{"src": "vco1_saw"}]})", "needs \"src\" and \"dst\""},
        {R"({"cables": [{"src": "vcf1_in", "dst": "vco1_saw"}]})", "is an input"},
        {R"({"cables": [{"src": "vco1_saw", "dst": "vco2_saw"}]})", "is an output"},
        {R"({"cables": [{"src": "mult1_1", "dst": "mult1_1"}]})", "to itself"},
        {R"({"run": "yes"})", "\"run\" must be true or false"},
        {R"({"render": []})", "\"render\" must be an object"},
        {R"({"render": {"factor": 3}})", "\"factor\" must be 1, 2 or 4"},
        {R"({"render": {"factor": 2.5}})", "\"factor\" must be 1, 2 or 4"},
        {R"({"render": {"rate": 0}})", "\"rate\""},
        {R"({"render": {"rate": 48000.5}})", "\"rate\""},
        {R"({"render": {"seconds": -1}})", "\"seconds\""},
        {R"({"render": {"seconds": 1e9}})", "\"seconds\""},
        {R"({"render": {"length": 2}})", "unknown key \"length\""},
        {R"({"render": {"events": [{"noteOn": 60}]}})", "needs a time"},
        {R"({"render": {"events": [{"t": -1, "noteOn": 60}]}})", "needs a time"},
        {R"({"render": {"events": [{"t": 0, "noteOn": 60, "noteOff": 60}]}})", "exactly one"},
        {R"({"render": {"events": [{"t": 0}]}})", "exactly one"},
        {R"({"render": {"events": [{"t": 0, "noteOn": 128}]}})", "MIDI note"},
        {R"({"render": {"events": [{"t": 0, "noteOn": 60.5}]}})", "MIDI note"},
        {R"({"render": {"events": [{"t": 0, "noteOn": 60, "velocity": 2}]}})", "\"velocity\""},
        {R"({"render": {"events": [{"t": 0, "noteOff": 60, "velocity": 1}]}})", "unknown key \"velocity\""},
        {R"({"render": {"events": [{"t": 0, "seq": "pause"}]}})", "\"seq\" must be"},
        {R"({"render": {"events": [{"t": 0, "set": {"cutoff": 1}}]}})", "unknown control id \"cutoff\""},
        {R"({"render": {"events": "none"}})", "\"events\" must be an array"},
        {R"({"render": {"probes": ["vcf1_out", "nowhere"]}})", "unknown jack id \"nowhere\""},
        {R"({"render": {"probes": [3]}})", "jack ids as strings"},
    };
    for (const auto& c : cases)
        expectRefused(c.scenario, c.message);
}

TEST_F(RenderTool, HostileFilesAndArguments)
{
    // Brackets nested a hundred thousand deep would exhaust the JSON reader's stack.
    ToolRun r = render(std::string(100000, '['));
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_NE(r.output.find("nests"), std::string::npos) << r.output;

    r = render(std::string("\xff\xfe\x00\x01garbage", 11));
    EXPECT_EQ(r.exitCode, 1) << r.output;

    r = render("");
    EXPECT_EQ(r.exitCode, 1) << r.output;

    r = run(quoted(dir / "missing.json") + ' ' + quoted(dir / "out.wav"));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.output.find("cannot read"), std::string::npos) << r.output;

    const fs::path in = write("ok.json", "{}");
    r = run(quoted(in) + ' ' + quoted(dir / "no" / "such" / "dir.wav"));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.output.find("cannot write"), std::string::npos) << r.output;

    // Paths that are not UTF-8 (a C0 before a plain byte, with enough after
    // it to matter) are refused as such, in either place.
    const std::string notText = "\xc0 la carte pour les basses du soir.json";
    const fs::path hostile = write(notText, "{}");
    for (const auto& args :
         {quoted(hostile) + ' ' + quoted(dir / "out.wav"), quoted(in) + ' ' + quoted(dir / (notText + ".wav"))}) {
        r = run(args);
        EXPECT_EQ(r.exitCode, 1) << r.output;
        EXPECT_NE(r.output.find("is not UTF-8"), std::string::npos) << r.output;
    }

    r = run(quoted(in));
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.output.find("usage: zq48-render SCENARIO.json OUT.wav"), std::string::npos) << r.output;
}

// Out-of-range panel values are limited as host parameters limit them.
TEST_F(RenderTool, LimitsValues)
{
    const ToolRun r = render(R"({ "panel": { "vco1_wave": 9, "vcf1_cutoff": 7 }, "render": { "seconds": 0.1 } })");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(r.output.find("warning"), std::string::npos) << r.output;
}

// A scenario is one JSON object with keys the renderer knows: text after it
// (an object closed too early) and an unknown key (a typo) are errors, never
// a rendering with defaults.
TEST_F(RenderTool, TextAfterTheObjectAndUnknownKeysAreErrors)
{
    struct Case {
        const char* scenario;
        const char* message;
    };
    const Case cases[] = {
        {R"({"panel": {"vcf1_cutoff": 0.5}}, "render": {"seconds": 0.1}})", "text after the end"},
        {"{\"render\": {\"seconds\": 0.1}}\n\n{}", "at line 3"},
        {R"({} x)", "text after the end"},
        {R"([] [])", "text after the end"},
        {R"({"colour": "red", "render": {"seconds": 0.1}})", "unknown key \"colour\""},
        {R"({"rendr": {"seconds": 0.1}})", "unknown key \"rendr\""},
    };
    for (const auto& c : cases)
        expectRefused(c.scenario, c.message);
}

// A UTF-8 byte-order mark at the start, as some editors write, is accepted;
// blanks after the object too.
TEST_F(RenderTool, AcceptsAByteOrderMarkAndTrailingBlanks)
{
    for (const std::string& scenario : {std::string("\xef\xbb\xbf{\"render\": {\"seconds\": 0.1}}"),
                                        std::string("{\"render\": {\"seconds\": 0.1}}  \r\n\t\n")}) {
        const ToolRun r = render(scenario);
        EXPECT_EQ(r.exitCode, 0) << r.output;
        Wav w;
        ASSERT_TRUE(readWav(dir / "out.wav", w)) << r.output;
        EXPECT_EQ(w.frames(), 4800u);
        fs::remove(dir / "out.wav");
    }
}
