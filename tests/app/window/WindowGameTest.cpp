// Runs the real window on a virtual X server and plays it with real X input: mouse
// clicks and holds sent with xdotool, typed speech written to its standard input, and
// the microphone fed from a file through SDL's disk audio driver, whose output file
// also receives the synthesised speech.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "nlohmann/json.hpp"
#include "tests/app/ShownState.h"

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;
using namespace std::chrono_literals;

bool OnPath(const std::string& program) {
    return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

std::string Run(const std::string& command) {
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
        ::pclose(pipe);
    }
    return out;
}

fs::path FreshFolder(const std::string& name) {
    const fs::path dir = fs::temp_directory_path() / ("echogrid-window-" + name + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// A child process with its standard input and output piped; lines of output are
// gathered by a reader thread.
class Child {
public:
    Child(const std::vector<std::string>& argv, const std::vector<std::string>& environment, const fs::path& errors) {
        // Everything the child needs is made before the fork: it only calls what is safe there.
        std::vector<char*> args;
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        std::vector<char*> env;
        // Ours replace the caller's (a DISPLAY of the desktop running the tests, say).
        const auto ours = [&](const char* entry) {
            const std::string name(entry, std::strcspn(entry, "="));
            return std::any_of(environment.begin(), environment.end(),
                               [&](const std::string& v) { return v.compare(0, name.size() + 1, name + "=") == 0; });
        };
        for (char** e = environ; *e; ++e)
            if (!ours(*e)) env.push_back(*e);
        for (const auto& variable : environment) env.push_back(const_cast<char*>(variable.c_str()));
        env.push_back(nullptr);
        const int err = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        int in[2], out[2];
        if (err < 0 || ::pipe(in) != 0 || ::pipe(out) != 0) {
            ADD_FAILURE() << "cannot start " << argv[0];
            return;
        }
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(in[0], 0);
            ::dup2(out[1], 1);
            ::dup2(err, 2);
            for (int fd = 3; fd < 256; ++fd) ::close(fd);
            ::execve(args[0], args.data(), env.data());
            ::_exit(127);
        }
        ::close(err);
        ::close(in[0]);
        ::close(out[1]);
        input_ = in[1];
        reader_ = std::thread([this, fd = out[0]] {
            std::string line;
            char c;
            while (::read(fd, &c, 1) == 1) {
                if (c != '\n') {
                    line += c;
                    continue;
                }
                std::lock_guard lock(mutex_);
                lines_.push_back(std::move(line));
                line.clear();
                changed_.notify_all();
            }
            ::close(fd);
        });
    }
    ~Child() { Stop(); }

    void Write(const std::string& text) {
        if (input_ >= 0) [[maybe_unused]] auto written = ::write(input_, text.data(), text.size());
    }

    std::vector<std::string> Lines() {
        std::lock_guard lock(mutex_);
        return lines_;
    }

    // The first line from `from` on that satisfies `match`, waiting up to `timeout`.
    std::optional<std::string> WaitLine(const std::function<bool(const std::string&)>& match,
                                        std::chrono::milliseconds timeout, std::size_t from = 0) {
        std::unique_lock lock(mutex_);
        std::optional<std::string> found;
        changed_.wait_for(lock, timeout, [&] {
            for (std::size_t i = from; i < lines_.size(); ++i)
                if (match(lines_[i])) {
                    found = lines_[i];
                    return true;
                }
            return false;
        });
        return found;
    }

    std::size_t LineCount() {
        std::lock_guard lock(mutex_);
        return lines_.size();
    }

    pid_t Pid() const { return pid_; }

    // SDL turns SIGTERM into a quit: the window closes as when its close box is used.
    int Stop() {
        if (pid_ <= 0) return exit_;
        ::kill(pid_, SIGTERM);
        int status = 0;
        for (int i = 0; i < 300 && ::waitpid(pid_, &status, WNOHANG) == 0; ++i) std::this_thread::sleep_for(100ms);
        if (::waitpid(pid_, &status, WNOHANG) == 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, &status, 0);
        }
        exit_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        pid_ = -1;
        if (input_ >= 0) ::close(input_);
        input_ = -1;
        if (reader_.joinable()) reader_.join();
        return exit_;
    }

private:
    pid_t pid_ = -1;
    int input_ = -1;
    int exit_ = -1;
    std::thread reader_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> lines_;
};

// Xvfb on a display it picks itself.
class VirtualDisplay {
public:
    VirtualDisplay() {
        int fds[2];
        if (::pipe(fds) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(fds[1], 3);
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, 1);
            ::dup2(null, 2);
            ::execlp("Xvfb", "Xvfb", "-displayfd", "3", "-screen", "0", "800x1100x24", "-nolisten", "tcp",
                     static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        std::string number;
        char c;
        while (::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        ::close(fds[0]);
        if (!number.empty()) name_ = ":" + number;
    }
    ~VirtualDisplay() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    const std::string& Name() const { return name_; }

private:
    pid_t pid_ = -1;
    std::string name_;
};

std::string Grid(const std::string& file) { return std::string(ECHOGRID_SOURCE_DIR) + "/content/grids/" + file; }

// What the game says when it asks for a repeat, in both languages, from the bundled texts.
std::vector<std::string> PleaseRepeatTexts() {
    std::ifstream texts(std::string(ECHOGRID_SOURCE_DIR) + "/content/localization.txt");
    for (std::string line; std::getline(texts, line);) {
        if (line.rfind("VOC_PLEASE_REPEAT|", 0) != 0) continue;
        std::vector<std::string> fields;
        std::size_t from = 0;
        for (std::size_t bar; (bar = line.find('|', from)) != std::string::npos; from = bar + 1)
            fields.push_back(line.substr(from, bar - from));
        fields.push_back(line.substr(from));
        return {fields.begin() + 1, fields.end()};
    }
    return {};
}

// The window with a fresh data folder, the bundled content, a grid to play, and SDL audio
// on the disk driver.
class WindowGame {
public:
    WindowGame(const std::string& name, const VirtualDisplay& display, const std::vector<std::string>& flags,
               const fs::path& microphoneFile = {}, const std::string& audioDriver = "disk")
        : dir_(FreshFolder(name)), display_(display.Name()) {
        std::vector<std::string> argv = {ECHOGRID_EXECUTABLE, "--data-dir", (dir_ / "data").string(),
                                         "--backoffice", "http://127.0.0.1:9/", "--content-dir",
                                         std::string(ECHOGRID_SOURCE_DIR) + "/content", "--seed", "7",
                                         "--print-layout"};
        // The microphone hears espeak-ng, whose French the French model, made from people's
        // voices, hears far worse than the English model does through the mapping.
        if (!microphoneFile.empty()) argv.insert(argv.end(), {"--french-model", "none"});
        argv.insert(argv.end(), flags.begin(), flags.end());
        environment_ = {"DISPLAY=" + display_, "SDL_AUDIODRIVER=" + audioDriver,
                        "SDL_DISKAUDIOFILE=" + SpeakerFile().string(),
                        "SDL_DISKAUDIOFILEIN=" + (microphoneFile.empty() ? (dir_ / "silence.raw") : microphoneFile).string(),
                        "LSAN_OPTIONS=suppressions=" + std::string(ECHOGRID_SOURCE_DIR) +
                            "/tests/app/window/lsan.supp"};
        child_ = std::make_unique<Child>(argv, environment_, ErrorFile());
    }
    ~WindowGame() {
        child_->Stop();
        if (!::testing::Test::HasFailure()) fs::remove_all(dir_);
    }

    fs::path SpeakerFile() const { return dir_ / "speaker.raw"; }
    fs::path ErrorFile() const { return dir_ / "stderr.txt"; }

    // The first layout line at or after `from` that satisfies `match`.
    std::optional<json> WaitLayout(const std::function<bool(const json&)>& match, std::chrono::milliseconds timeout,
                                   std::size_t from = 0) {
        auto line = child_->WaitLine(
            [&](const std::string& l) {
                return l.rfind("layout: ", 0) == 0 && match(json::parse(l.substr(8), nullptr, false));
            },
            timeout, from);
        if (!line) return std::nullopt;
        return json::parse(line->substr(8));
    }

    // The first layout from `from` on that satisfies `match`, or nothing as soon as the
    // game asks for a repeat instead.
    std::optional<json> WaitHeard(const std::function<bool(const json&)>& match, std::chrono::milliseconds timeout,
                                  std::size_t from) {
        static const std::vector<std::string> repeats = PleaseRepeatTexts();
        std::optional<json> found;
        child_->WaitLine(
            [&](const std::string& l) {
                if (l.rfind("speak: ", 0) == 0)
                    return std::any_of(repeats.begin(), repeats.end(),
                                       [&](const std::string& r) { return l.find(r) != std::string::npos; });
                if (l.rfind("layout: ", 0) != 0) return false;
                json layout = json::parse(l.substr(8), nullptr, false);
                if (!match(layout)) return false;
                found = std::move(layout);
                return true;
            },
            timeout, from);
        return found;
    }

    json Latest() {
        const auto lines = child_->Lines();
        for (auto it = lines.rbegin(); it != lines.rend(); ++it)
            if (it->rfind("layout: ", 0) == 0) return json::parse(it->substr(8), nullptr, false);
        return json::object();
    }

    std::vector<std::string> Speech() {
        std::vector<std::string> said;
        for (const auto& line : child_->Lines())
            if (line.rfind("speak: ", 0) == 0) said.push_back(line.substr(7));
        return said;
    }

    std::size_t Mark() { return child_->LineCount(); }
    std::optional<std::string> WaitAnyLine(const std::function<bool(const std::string&)>& match,
                                           std::chrono::milliseconds timeout, std::size_t from) {
        return child_->WaitLine(match, timeout, from);
    }

    bool FindWindow() {
        if (!window_.empty()) return true;
        for (int i = 0; i < 100 && window_.empty(); ++i) {
            std::string id = Run(Xdotool() + " search --onlyvisible --name '^EchoGrid$' 2>/dev/null | head -1");
            id.erase(std::remove(id.begin(), id.end(), '\n'), id.end());
            window_ = id;
            if (window_.empty()) std::this_thread::sleep_for(100ms);
        }
        return !window_.empty();
    }

    // A real button press at a point of the window.
    void Click(int x, int y) { Mouse(x, y, "click 1"); }
    // A hold that lasts until the game has read `file` up to `offset`: SDL's disk driver
    // reads the microphone no faster than real time, and slower on a loaded machine, so
    // a hold of fixed length would leave the end of a phrase for the next one.
    bool HoldUntilRead(int x, int y, const fs::path& file, std::uintmax_t offset, std::chrono::milliseconds timeout) {
        Mouse(x, y, "mousedown 1");
        const auto until = std::chrono::steady_clock::now() + timeout;
        bool read = false;
        while (!(read = ReadOffset(file) >= offset) && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(20ms);
        Mouse(x, y, "mouseup 1");
        return read;
    }

    // The visible target named `name`, or showing `text` and not faded (a used key).
    std::optional<std::pair<int, int>> Target(const json& layout, const std::string& name, const std::string& text = "") {
        for (const auto& t : layout.value("targets", json::array()))
            if ((!name.empty() && t["name"].get<std::string>().find(name) != std::string::npos) ||
                (!text.empty() && t["text"] == text && !t["faded"].get<bool>()))
                return std::make_pair(t["x"].get<int>(), t["y"].get<int>());
        return std::nullopt;
    }
    std::optional<std::pair<int, int>> Cell(const json& layout, int line, int column) {
        for (const auto& c : layout.value("cellTargets", json::array()))
            if (c["line"] == line && c["column"] == column) return std::make_pair(c["x"].get<int>(), c["y"].get<int>());
        return std::nullopt;
    }

    // Clicks the target named `name` on the screen now shown.
    ::testing::AssertionResult ClickTarget(const std::string& name) {
        std::this_thread::sleep_for(300ms);
        const auto target = Target(Latest(), name);
        if (!target) return ::testing::AssertionFailure() << "no " << name << " in " << Latest().dump();
        Click(target->first, target->second);
        return ::testing::AssertionSuccess();
    }

    // Clicks the key of each letter in turn, as a player picks them.
    ::testing::AssertionResult Type(const std::string& letters) {
        for (char letter : letters) {
            std::this_thread::sleep_for(300ms);
            std::optional<std::pair<int, int>> key;
            for (int i = 0; i < 50 && !(key = Target(Latest(), "", std::string(1, letter))); ++i)
                std::this_thread::sleep_for(100ms);
            if (!key) return ::testing::AssertionFailure() << "no key " << letter << " in " << Latest().dump();
            Click(key->first, key->second);
        }
        return ::testing::AssertionSuccess();
    }

    // Typed speech: the line is written first, and taken when the speak button is let go.
    ::testing::AssertionResult SayTyped(const std::string& text) {
        child_->Write(text + "\n");
        std::this_thread::sleep_for(300ms);
        const auto speak = Target(Latest(), "Speak");
        if (!speak) return ::testing::AssertionFailure() << "no speak button in " << Latest().dump();
        Click(speak->first, speak->second);
        return ::testing::AssertionSuccess();
    }

    int Stop() { return child_->Stop(); }

    // X input at a point of the window: "click 1", "click 4" (the wheel), a hold ...
    void Pointer(int x, int y, const std::string& action) { Mouse(x, y, action); }
    // The window's size as a window manager sets it; false when X did not give it.
    bool Resize(int width, int height) {
        if (!FindWindow()) return false;
        Run(Xdotool() + " windowsize " + window_ + " " + std::to_string(width) + " " + std::to_string(height));
        return true;
    }
    // A line of typed speech, taken at the next release of a speak button.
    void WriteLine(const std::string& text) { child_->Write(text + "\n"); }
    // Every layout line printed so far.
    std::vector<json> Layouts() {
        std::vector<json> layouts;
        for (const auto& line : child_->Lines())
            if (line.rfind("layout: ", 0) == 0) layouts.push_back(json::parse(line.substr(8), nullptr, false));
        return layouts;
    }

    std::string Log() const {
        std::ifstream in(ErrorFile());
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

private:
    std::string Xdotool() const { return "DISPLAY=" + display_ + " xdotool"; }
    // Where the game's open descriptor of `file` is, from /proc; 0 while it has none.
    std::uintmax_t ReadOffset(const fs::path& file) {
        std::error_code error;
        const fs::path wanted = fs::weakly_canonical(file, error);
        const fs::path proc = "/proc/" + std::to_string(child_->Pid());
        for (const auto& fd : fs::directory_iterator(proc / "fd", error)) {
            if (fs::read_symlink(fd.path(), error) != wanted) continue;
            std::ifstream info(proc / "fdinfo" / fd.path().filename());
            std::string key;
            std::uintmax_t position = 0;
            while (info >> key)
                if (key == "pos:" && info >> position) return position;
        }
        return 0;
    }

    void Mouse(int x, int y, const std::string& action) {
        if (!FindWindow()) return;
        Run(Xdotool() + " mousemove --window " + window_ + " " + std::to_string(x) + " " + std::to_string(y) + " " +
            action);
    }

    fs::path dir_;
    std::string display_;
    std::vector<std::string> environment_;
    std::unique_ptr<Child> child_;
    std::string window_;
};

std::string RowLetters(const json& layout, int line) {
    std::string letters;
    for (const auto& cell : layout["cells"])
        if (cell["x"] == line) letters += cell["letter"].get<std::string>().empty() ? "." : cell["letter"].get<std::string>();
    return letters;
}

std::optional<std::string> TargetText(const json& layout, const std::string& name) {
    for (const auto& t : layout.value("targets", json::array()))
        if (t["name"] == name) return t["text"].get<std::string>();
    return std::nullopt;
}

bool Has(const json& list, const std::string& value) {
    return list.is_array() && std::find(list.begin(), list.end(), value) != list.end();
}

int SelectedId(const json& layout) {
    return layout.contains("selectedWord") && layout["selectedWord"].is_object() ? layout["selectedWord"]["id"].get<int>()
                                                                                 : -1;
}

// Seconds of 16-bit samples louder than a whisper in a raw file.
double LoudSeconds(const fs::path& file, int rate) {
    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::size_t loud = 0;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto sample = static_cast<int16_t>(static_cast<uint8_t>(bytes[i]) | (static_cast<uint8_t>(bytes[i + 1]) << 8));
        if (sample > 1000 || sample < -1000) ++loud;
    }
    return double(loud) / rate;
}

class WindowGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!OnPath("Xvfb") || !OnPath("xdotool"))
            GTEST_SKIP() << "Xvfb and xdotool are needed to drive the window (scripts/install-deps installs them)";
        display_ = std::make_unique<VirtualDisplay>();
        ASSERT_FALSE(display_->Name().empty()) << "Xvfb did not start";
    }
    std::unique_ptr<VirtualDisplay> display_;
};

TEST_F(WindowGameTest, TheSampleGridIsPlayedToItsScoreWithTheMouseAndTypedSpeech) {
    WindowGame game("typed", *display_,
                    {"--typed-speech", "--grid", Grid("en_5x5_sun.json"), "--nav", "partiel", "--voice", "total",
                     "--lang", "en"});
    auto shown = game.WaitLayout([](const json& l) { return l.value("menu", "") == "Game"; }, 60s);
    ASSERT_TRUE(shown) << "the game screen never came up";
    ASSERT_TRUE(game.FindWindow());
    EXPECT_EQ(shown->value("layout", ""), "PartielPortrait");

    // Sound effects off first, through the options: what the speaker file then holds is speech.
    ASSERT_TRUE(game.ClickTarget("OptionButton"));
    ASSERT_TRUE(game.WaitLayout([&](const json& l) { return game.Target(l, "SoundButton").has_value(); }, 10s));
    ASSERT_TRUE(game.ClickTarget("SoundButton"));
    ASSERT_TRUE(game.WaitLayout([](const json& l) { return TargetText(l, "SoundButton") == "Off"; }, 10s))
        << game.Latest().dump();
    std::size_t mark = game.Mark();
    ASSERT_TRUE(game.ClickTarget("OptionReturnButton"));
    shown = game.WaitLayout([](const json& l) { return !TargetText(l, "OptionReturnButton"); }, 10s, mark);
    ASSERT_TRUE(shown);

    // The first word touched, then picked letter by letter.
    const auto cell = game.Cell(*shown, 0, 1);
    ASSERT_TRUE(cell);
    game.Click(cell->first, cell->second);
    ASSERT_TRUE(game.WaitLayout([](const json& l) { return Has(l["openPopups"], "WordWritingPopup"); }, 10s));
    // Each right answer moves on to another word by itself, after its verdict.
    const auto moved = [&](int from) {
        return game.WaitLayout([from](const json& l) { return SelectedId(l) > 0 && SelectedId(l) != from; }, 10s,
                               mark);
    };
    mark = game.Mark();
    ASSERT_TRUE(game.Type("SON"));
    auto word = moved(1);
    ASSERT_TRUE(word) << game.Latest().dump();
    mark = game.Mark();
    ASSERT_TRUE(game.SayTyped("apron"));
    ASSERT_TRUE(word = moved(SelectedId(*word))) << game.Latest().dump();
    mark = game.Mark();
    ASSERT_TRUE(game.Type("RADIO"));
    ASSERT_TRUE(word = moved(SelectedId(*word))) << game.Latest().dump();
    ASSERT_TRUE(game.SayTyped("line four"));
    ASSERT_TRUE(word = game.WaitLayout(
                    [](const json& l) {
                        return l["selectedWord"].is_object() && l["selectedWord"]["start"] == json::array({3, 0});
                    },
                    10s))
        << game.Latest().dump();
    mark = game.Mark();
    ASSERT_TRUE(game.SayTyped("crest"));
    ASSERT_TRUE(word = moved(SelectedId(*word))) << game.Latest().dump();
    ASSERT_TRUE(game.Type("HERE"));

    const auto score = game.WaitLayout([](const json& l) { return Has(l["openPopups"], "ScorePopup"); }, 15s);
    ASSERT_TRUE(score) << game.Latest().dump();
    EXPECT_EQ(score->value("stars", 0), 3);
    const char* rows[] = {".SON.", "APRON", "RADIO", "CREST", "HERE."};
    for (int line = 0; line < 5; ++line) EXPECT_EQ(RowLetters(*score, line), rows[line]);

    // What the window said, printed and played: the typed answer's verdict, and sound in
    // the disk driver's output file.
    std::this_thread::sleep_for(3s);
    const auto said = game.Speech();
    EXPECT_NE(std::find(said.begin(), said.end(), "Well done, that's the right word!"), said.end());
    EXPECT_EQ(game.Stop(), 0) << game.Log();
    // Effects are off, so every loud sample was spoken: the clues and verdicts last far longer.
    EXPECT_GT(LoudSeconds(game.SpeakerFile(), 22050), 2.0) << "no speech reached " << game.SpeakerFile();
}


// Seeded random X input on the real window, sizes down to one pixel and turns between
// portrait and landscape included: the window does not stop or fault, and never shows two
// menus at once or the options popup while it is not open (a layout shown again after a
// turn kept what it showed when it was left).
TEST_F(WindowGameTest, RandomInputNeverStopsTheWindowNorShowsWhatIsNotOpen) {
    WindowGame game("random", *display_, {"--typed-speech", "--lang", "fr", "--nav", "partiel", "--voice", "partiel"});
    ASSERT_TRUE(game.WaitLayout([](const json& l) { return l.value("menu", "") == "MainMenu"; }, 60s))
        << game.Latest().dump();
    ASSERT_TRUE(game.FindWindow());
    std::mt19937 random(5);
    const auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    const std::pair<int, int> sizes[] = {{540, 960}, {960, 540}, {1, 1}, {40, 1000}, {1000, 40}, {700, 700}};
    const char* lines[] = {"nouveau", "taille cinq", "jouer",  "grille suivante", "retour", "options",
                           "réglages", "bol",        "indice", "ligne deux",      "zzz",    ""};
    int width = 540, height = 960;
    for (int i = 0; i < 250; ++i) {
        const int x = pick(width + 20) - 10, y = pick(height + 20) - 10;
        const int kind = pick(100);
        if (kind < 50) {
            game.Pointer(x, y, pick(6) == 0 ? "click 3" : "click 1");
        } else if (kind < 58) {
            game.Pointer(x, y, "mousedown 1 sleep 0.3 mouseup 1");
        } else if (kind < 64) {
            game.Pointer(x, y, pick(2) == 0 ? "click 4" : "click 5");
        } else if (kind < 76) {
            std::tie(width, height) = sizes[pick(static_cast<int>(std::size(sizes)))];
            game.Resize(width, height);
        } else if (kind < 90) {
            game.WriteLine(lines[pick(static_cast<int>(std::size(lines)))]);
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(100 * pick(4)));
        }
    }
    std::this_thread::sleep_for(500ms);
    const auto layouts = game.Layouts();
    EXPECT_EQ(game.Stop(), 0) << game.Log();
    EXPECT_GT(layouts.size(), 5u);
    for (const json& l : layouts) {
        ASSERT_FALSE(l.is_discarded());
        EXPECT_EQ(echogrid::testing::ShownOutOfTurn(l), "") << l.dump();
    }
    EXPECT_EQ(game.Log().find("no grid"), std::string::npos) << game.Log();
}

TEST_F(WindowGameTest, WithoutAudioTheWindowTakesTypedSpeech) {
    // An audio driver SDL does not have: no capture device, so no microphone.
    WindowGame game("no-audio", *display_, {"--grid", Grid("en_5x5_sun.json"), "--lang", "en"}, {}, "none");
    ASSERT_TRUE(game.WaitLayout([](const json& l) { return SelectedId(l) > 0; }, 60s)) << game.Latest().dump();
    ASSERT_TRUE(game.FindWindow());
    ASSERT_TRUE(game.SayTyped("line two"));
    EXPECT_TRUE(game.WaitLayout(
        [](const json& l) { return l["selectedWord"].is_object() && l["selectedWord"]["start"] == json::array({1, 0}); },
        10s))
        << game.Latest().dump();
    EXPECT_EQ(game.Stop(), 0) << game.Log();
    EXPECT_NE(game.Log().find("Speech recognition: typed lines, since no audio capture device was found"),
              std::string::npos)
        << game.Log();
}

// The log's lines on phrases the recogniser refused, with their rule scores.
std::string Refusals(const std::string& log) {
    std::istringstream in(log);
    std::string out;
    for (std::string line; std::getline(in, line);)
        if (line.find(" refused, rule score ") != std::string::npos) out += line + "\n";
    return out;
}

// Fully vocal: the first word is selected, and its popup open, by itself.
bool FirstWordOpen(const json& layout) {
    return SelectedId(layout) > 0 && Has(layout["openPopups"], "WordWritingPopup");
}

// What the microphone hears. SDL's disk driver reads the file named by SDL_DISKAUDIOFILEIN
// while the capture device runs, no faster than real time, and not at all while it is
// paused; at the end of the file it closes it for good. So each phrase is added just
// before the speak button is held for it: spoken by espeak-ng over a little room noise,
// in what the capture device is opened with (16 kHz, mono, signed 16-bit), and followed
// by a second of noise that the driver's read-ahead never gets past.
class Microphone {
public:
    Microphone(const fs::path& dir, std::string voice) : dir_(dir.string() + "/"), voice_(std::move(voice)) {
        const std::string noise = "sox -n -r 16000 -c 1 -b 16 -e signed-integer '" + dir_ + "noise.wav' synth " +
                                  std::to_string(kNoiseSeconds) + " pinknoise vol 0.005 && sox '" + dir_ +
                                  "noise.wav' -t raw '" + dir_ + "guard.raw' trim 0 1";
        ok_ = std::system(noise.c_str()) == 0 && static_cast<bool>(std::ofstream(File(), std::ios::binary));
    }

    fs::path File() const { return dir_ + "microphone.raw"; }

    // Adds `phrase` and the noise after it; the offset at which the phrase's stretch ends,
    // or 0 if it could not be made.
    std::uintmax_t Say(const std::string& phrase) {
        if (!ok_) return 0;
        const std::string name = dir_ + "phrase" + std::to_string(made_++);
        // Half a second before and after it, as a player presses, speaks and lets go.
        const std::string make = "espeak-ng -v " + voice_ + " -w '" + name + ".wav' '" + phrase + "' && sox '" + name +
                                 ".wav' -r 16000 -c 1 -b 16 -e signed-integer '" + name +
                                 "-16k.wav' pad 0.5 0.5 && sox -m '" + name + "-16k.wav' '" + dir_ +
                                 "noise.wav' -t raw '" + name + ".raw' trim 0 $(soxi -D '" + name + "-16k.wav')";
        if (std::system(make.c_str()) != 0) return 0;
        std::ofstream out(File(), std::ios::binary | std::ios::app);
        std::ifstream stretch(name + ".raw", std::ios::binary), guard(dir_ + "guard.raw", std::ios::binary);
        out << stretch.rdbuf();
        out.flush();
        const std::uintmax_t end = fs::file_size(File());
        out << guard.rdbuf();
        return out ? end : 0;
    }

private:
    static constexpr double kNoiseSeconds = 4;  // longer than any phrase
    std::string dir_, voice_;
    bool ok_ = false;
    int made_ = 0;
};

// Says `phrase` into the microphone with the speak button at `speak` held, and the layout
// once `heard` holds. As a player would, the phrase is said once more when the game asks
// for a repeat (or does nothing).
std::optional<json> SayHeld(WindowGame& game, Microphone& microphone, std::pair<int, int> speak,
                            const std::string& phrase, const std::function<bool(const json&)>& heard) {
    constexpr int kAttempts = 2;
    for (int attempt = 1; attempt <= kAttempts; ++attempt) {
        const std::size_t mark = game.Mark();
        const std::uintmax_t end = microphone.Say(phrase);
        if (end == 0) {
            ADD_FAILURE() << "\"" << phrase << "\" could not be synthesised";
            return std::nullopt;
        }
        if (!game.HoldUntilRead(speak.first, speak.second, microphone.File(), end, 60s)) {
            ADD_FAILURE() << "the microphone was not read to the end of \"" << phrase << "\"";
            return std::nullopt;
        }
        if (auto layout = game.WaitHeard(heard, 15s, mark)) return layout;
        if (attempt < kAttempts) std::cout << "asked to repeat \"" << phrase << "\"\n";
    }
    return std::nullopt;
}

std::string Upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string ColumnLetters(const json& layout, int column) {
    std::string letters;
    for (const auto& cell : layout["cells"])
        if (cell["y"] == column) letters += cell["letter"].get<std::string>().empty() ? "." : cell["letter"].get<std::string>();
    return letters;
}

// The letters in the cells of a grid file's word, "." for an empty one.
std::string WordLetters(const json& layout, const json& word) {
    const int line = word["starting_line_index"], column = word["starting_column_index"];
    const std::size_t length = word["word"].get<std::string>().size();
    if (word["direction"] == 1) return RowLetters(layout, line).substr(column, length);
    return ColumnLetters(layout, column).substr(line, length);
}

TEST_F(WindowGameTest, AHeldSpeakButtonPlaysByVoiceThroughTheMicrophone) {
    if (!OnPath("espeak-ng") || !OnPath("sox")) GTEST_SKIP() << "espeak-ng and sox are needed to make the speech heard";
    // What one hold says, and what the game shows once it has heard it.
    struct Step {
        const char* phrase;
        std::function<bool(const json& before, const json& now)> heard;
    };
    const auto moves = [](const json& before, const json& now) {
        return SelectedId(now) > 0 && SelectedId(now) != SelectedId(before);
    };
    const auto selects = [](int x, int y) {
        return [x, y](const json&, const json& now) {
            return now["selectedWord"].is_object() && now["selectedWord"]["start"] == json::array({x, y});
        };
    };
    struct Case {
        const char* lang;
        const char* voice;
        const char* grid;
        std::vector<Step> steps;
        bool switchLanguage = false;  // from the options, with the mouse, before speaking
    };
    const Case cases[] = {
        {"en", "en-us", "en_5x5_sun.json",
         {{"next word", moves},
          {"line three", selects(2, 0)},
          {"radio", [](const json&, const json& now) { return RowLetters(now, 2) == "RADIO"; }}}},
        {"fr", "fr", "fr_5x5_lilas.json",
         {{"mot suivant", moves},
          {"colonne deux", selects(0, 1)},
          {"lilas", [](const json&, const json& now) { return ColumnLetters(now, 1) == "LILAS"; }}}},
        // English at first: the recogniser must follow the language to French.
        {"en", "fr", "en_5x5_sun.json",
         {{"grilles en cours", [](const json&, const json& now) { return now.value("menu", "") != "MainMenu"; }}},
         true},
    };
    for (const Case& c : cases) {
        const std::string name = std::string(c.voice) + (c.switchLanguage ? "-switched" : "");
        SCOPED_TRACE(name);
        const fs::path dir = FreshFolder("microphone-" + name);
        Microphone microphone(dir, c.voice);
        WindowGame game("voice-" + name, *display_,
                        {"--grid", Grid(c.grid), "--nav", "total", "--voice", "total", "--lang", c.lang},
                        microphone.File());
        auto before = game.WaitLayout(FirstWordOpen, 60s);
        ASSERT_TRUE(before) << game.Latest().dump();
        ASSERT_TRUE(game.FindWindow());
        if (c.switchLanguage) {
            // The English grid cannot go on in French: the main menu comes back, in French.
            ASSERT_TRUE(game.ClickTarget("OptionButton"));
            ASSERT_TRUE(game.WaitLayout([](const json& l) { return TargetText(l, "LangButton") == "English"; }, 10s));
            const std::size_t mark = game.Mark();
            ASSERT_TRUE(game.ClickTarget("LangButton"));
            before = game.WaitLayout(
                [](const json& l) {
                    return l.value("menu", "") == "MainMenu" && TargetText(l, "NewGridsButton") == "Nouvelles grilles";
                },
                10s, mark);
            ASSERT_TRUE(before) << game.Latest().dump();
        }
        const auto speak = game.Target(*before, "Speak");
        ASSERT_TRUE(speak) << before->dump();
        for (const Step& step : c.steps) {
            const json previous = *before;
            before = SayHeld(game, microphone, *speak, step.phrase,
                             [&](const json& now) { return step.heard(previous, now); });
            ASSERT_TRUE(before) << "\"" << step.phrase << "\" was not acted on: " << game.Latest().dump();
        }
        EXPECT_EQ(game.Stop(), 0) << game.Log();
        const std::string log = game.Log();
        EXPECT_NE(log.find("Speech recognition: pocketsphinx on the microphone"), std::string::npos) << log;
        EXPECT_NE(log.find("; French through the English model)"), std::string::npos) << log;  // --french-model none
        if (!HasFailure()) fs::remove_all(dir);
    }
}

// A grid played to its score with nothing but the speak button, in each language: the
// answer to the clue the game read, said into the microphone, until the grid is done.
TEST_F(WindowGameTest, EachLanguagesGridIsPlayedToItsScoreByVoiceThroughTheMicrophone) {
    if (!OnPath("espeak-ng") || !OnPath("sox")) GTEST_SKIP() << "espeak-ng and sox are needed to make the speech heard";
    struct Case {
        const char* lang;
        const char* voice;
        const char* grid;
    };
    for (const Case& c : {Case{"en", "en-us", "en_5x5_sun.json"}, Case{"fr", "fr", "fr_5x5_lilas.json"}}) {
        SCOPED_TRACE(c.lang);
        std::ifstream file(Grid(c.grid));
        const json grid = json::parse(file);
        std::map<int, json> words;
        for (const auto& word : grid["words"]) words[word["id"].get<int>()] = word;
        const std::string name = std::string("grid-by-voice-") + c.lang;
        const fs::path dir = FreshFolder("microphone-" + name);
        Microphone microphone(dir, c.voice);
        WindowGame game(name, *display_,
                        {"--grid", Grid(c.grid), "--nav", "total", "--voice", "total", "--lang", c.lang},
                        microphone.File());
        auto now = game.WaitLayout(FirstWordOpen, 60s);
        ASSERT_TRUE(now) << game.Latest().dump();
        ASSERT_TRUE(game.FindWindow());
        const auto speak = game.Target(*now, "Speak");
        ASSERT_TRUE(speak) << now->dump();
        const auto done = [](const json& l) { return Has(l["openPopups"], "ScorePopup"); };
        // The word to answer is the one whose clue the game read last; the first is the one
        // selected as the grid opens.
        std::set<int> found;
        std::size_t from = 0;
        for (std::size_t said = 0; !done(*now) && said < words.size(); ++said) {
            int id = said == 0 ? SelectedId(*now) : 0;
            if (id == 0) {
                const auto line = game.WaitAnyLine(
                    [&](const std::string& l) {
                        if (l.rfind("layout: ", 0) == 0) return done(json::parse(l.substr(8), nullptr, false));
                        if (l.rfind("speak: ", 0) != 0) return false;
                        for (const auto& [key, word] : words) {
                            const std::string clue = word["definition"];
                            if (!found.contains(key) && l.find(clue) != std::string::npos) return (id = key) != 0;
                        }
                        return false;
                    },
                    20s, from);
                ASSERT_TRUE(line) << "no clue was read: " << game.Latest().dump();
                if (id == 0) break;  // the grid is done
            }
            const json& word = words[id];
            const std::string answer = word["word"];
            from = game.Mark();
            // Taken: its letters are in the grid.
            now = SayHeld(game, microphone, *speak, answer,
                          [&](const json& l) { return WordLetters(l, word) == Upper(answer); });
            ASSERT_TRUE(now) << "\"" << answer << "\" was not taken:\n"
                             << Refusals(game.Log()) << game.Latest().dump();
            found.insert(id);
        }
        now = game.WaitLayout(done, 15s);
        ASSERT_TRUE(now) << "the grid was not done: " << game.Latest().dump();
        for (const auto& [id, word] : words) EXPECT_EQ(WordLetters(*now, word), Upper(word["word"])) << id;
        EXPECT_EQ(game.Stop(), 0) << game.Log();
        if (!HasFailure()) fs::remove_all(dir);
    }
}

}  // namespace
