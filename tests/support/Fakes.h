#pragma once
// Scripted stand-ins for what the engine asks of a person, a clock and chance.
#include "core/Clock.h"
#include "core/RandomSource.h"
#include "core/UiServices.h"
#include "frame/Progress.h"

#include <deque>
#include <string>
#include <vector>

namespace numsieve::test {

// Records every message and answers questions and file choices from scripted queues
// (No / cancel when a queue is empty).
class TScriptedUi : public IUiServices {
public:
    std::vector<std::string> messages;  // "info: ..." / "warn: ..." / "question: ..."
    std::deque<TMsgResult> answers;
    std::deque<std::string> files;

    void ShowMsg(const std::string& text) override { messages.push_back("info: " + text); }
    void ShowWarn(const std::string& text) override { messages.push_back("warn: " + text); }
    TMsgResult ShowQuestion(const std::string& text, TMsgButtons b) override {
        messages.push_back("question: " + text);
        if (answers.empty()) return b == TMsgButtons::OkCancel ? TMsgResult::Cancel : TMsgResult::No;
        TMsgResult r = answers.front();
        answers.pop_front();
        return r;
    }
    std::string ChooseOpenFile(const std::string&, const std::string&) override { return Next(); }
    std::string ChooseSaveFile(const std::string&, const std::string&,
                               const std::string&) override {
        return Next();
    }

private:
    std::string Next() {
        if (files.empty()) return {};
        std::string f = files.front();
        files.pop_front();
        return f;
    }
};

class TFixedClock : public IClock {
public:
    std::int64_t seconds = 1700000000;
    std::uint64_t tick = 1000;
    std::int64_t NowSeconds() override { return seconds; }
    std::uint64_t TickMs() override { return tick; }
};

// Replays a list of values (each taken modulo the bound), then repeats the last.
class TScriptedRandom : public IRandom {
public:
    std::vector<std::uint64_t> values;
    std::size_t next = 0;
    std::uint64_t Below(std::uint64_t bound) override {
        if (values.empty()) return 0;
        std::uint64_t v = values[next < values.size() ? next : values.size() - 1];
        ++next;
        return v % bound;
    }
};

// A progress that records positions and sets the cancel flag once a position is reached.
class TCancelAtProgress : public TNullProgress {
public:
    explicit TCancelAtProgress(long long cancelAt = -1) : cancelAt_(cancelAt) {}
    std::vector<long long> positions;
    void SetPosition(long long position, bool autoHide) override {
        TNullProgress::SetPosition(position, autoHide);
        positions.push_back(position);
        if (cancelAt_ >= 0 && position >= cancelAt_) SetProgressCanceled(true);
    }

private:
    long long cancelAt_;
};

} // namespace numsieve::test
