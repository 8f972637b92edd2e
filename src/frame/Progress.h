#pragma once
// The progress reporting of long passes. The GUI's progress dialog implements it; a pass holds
// the shared pointer for its length, and the dialog goes when the last holder lets go.
#include <memory>
#include <string>

namespace numsieve {

class IProgress {
public:
    virtual ~IProgress() = default;
    virtual void SetMax(long long max) = 0;
    virtual long long GetMax() const = 0;
    virtual void SetLabel(const std::string& text) = 0;
    virtual void Show() = 0;
    virtual void Refresh() = 0;
    // Position 0 shows the dialog and clears the cancel flag; reaching the maximum with
    // autoHide hides it. Every call lets pending events run.
    virtual void SetPosition(long long position, bool autoHide = false) = 0;
    virtual long long GetPosition() const = 0;
    virtual void SetWorkMode(bool busy) = 0;
    virtual void SetProgressAviFile(const std::string& path) = 0;
};

using IProgressPtr = std::shared_ptr<IProgress>;

// The process-wide cancel flag that every pass polls.
bool ProgressCanceled();
void SetProgressCanceled(bool value);

// A progress that shows nothing; SetPosition(0) clears the cancel flag as the dialog does.
class TNullProgress : public IProgress {
public:
    void SetMax(long long max) override { max_ = max; }
    long long GetMax() const override { return max_; }
    void SetLabel(const std::string& text) override { label_ = text; }
    void Show() override {}
    void Refresh() override {}
    void SetPosition(long long position, bool) override {
        position_ = position;
        if (position == 0) SetProgressCanceled(false);
    }
    long long GetPosition() const override { return position_; }
    void SetWorkMode(bool) override {}
    void SetProgressAviFile(const std::string&) override {}
    const std::string& Label() const { return label_; }

private:
    long long max_ = 100;
    long long position_ = 0;
    std::string label_;
};

// Creates the progress of the running program: the GUI installs its dialog factory at start;
// without one, a TNullProgress.
IProgressPtr NewfrmProgress();
using TProgressFactory = IProgressPtr (*)();
void SetProgressFactory(TProgressFactory factory);

} // namespace numsieve
