#pragma once
// What the engine needs of a person: messages, questions and file choices. The GUI implements
// it with message boxes; tests implement it with scripted answers.
#include <string>
#include <vector>

namespace numsieve {

enum class TMsgButtons { YesNo, YesNoCancel, OkCancel };
enum class TMsgResult { Ok, Cancel, Yes, No };

class IUiServices {
public:
    virtual ~IUiServices() = default;
    virtual void ShowMsg(const std::string& text) = 0;
    virtual void ShowWarn(const std::string& text) = 0;
    virtual TMsgResult ShowQuestion(const std::string& text, TMsgButtons buttons) = 0;
    // An empty result means the user cancelled. Filter is in the "Text (*.txt)|*.txt" form.
    virtual std::string ChooseOpenFile(const std::string& title, const std::string& filter) = 0;
    virtual std::string ChooseSaveFile(const std::string& title, const std::string& filter,
                                       const std::string& defaultName) = 0;
};

// Answers nothing and shows nothing: questions get No (or Cancel), file choices are cancelled.
class TNullUiServices : public IUiServices {
public:
    void ShowMsg(const std::string&) override {}
    void ShowWarn(const std::string&) override {}
    TMsgResult ShowQuestion(const std::string&, TMsgButtons b) override {
        return b == TMsgButtons::OkCancel ? TMsgResult::Cancel : TMsgResult::No;
    }
    std::string ChooseOpenFile(const std::string&, const std::string&) override { return {}; }
    std::string ChooseSaveFile(const std::string&, const std::string&,
                               const std::string&) override {
        return {};
    }
};

// The prompt interface of the running program: the GUI installs its own at start; until then
// (and in tests that install nothing) a TNullUiServices answers, so no prompt ever blocks.
IUiServices& GetUiServices();
// Installs ui (not owned; nullptr goes back to the silent one).
void SetUiServices(IUiServices* ui);

} // namespace numsieve
