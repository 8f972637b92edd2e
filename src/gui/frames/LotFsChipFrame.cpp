/*
 * Shows the 35 front and 12 back numbers as clickable balls and converts between the selected
 * balls and bet text. The selection is held only in the labels: the getters read it from them and
 * the setters write it back. Clicks and typed numbers pass through BallPressed, which enforces
 * maxCount_, while text setters, random draws and the select-all and invert buttons bypass that
 * limit. Handlers started by the user finish with Changed to refresh the info, but SetChip and the
 * zone setters do not, so their callers must refresh whatever depends on the selection.
 */
#include "gui/frames/LotFsChipFrame.h"

#include "core/AChipFunc.h"
#include "gui/frame/QtText.h"
#include "gui/frame/QtUiServices.h"
#include "gui/frames/InputForm.h"
#include "workflow/ChipPort.h"

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>

namespace numsieve::gui {

namespace {

// As a set, repeated numbers collapse, and numbers outside a zone simply match no ball when the
// callers look up 1 to the zone size.
QSet<int> CodeSet(const QString& text) {
    const QList<int> list = ParseBallCodes(text);
    return QSet<int>(list.begin(), list.end());
}

} // namespace

TBallLabel::TBallLabel(const QString& caption, int tag, QWidget* parent)
    : QLabel(caption, parent), tag_(tag) {
    setAlignment(Qt::AlignCenter);
    setFixedSize(26, 22);
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
    setAutoFillBackground(true);
    setCursor(Qt::PointingHandCursor);
    // The first colours must be set here, because SetSelected returns early while the state is
    // unchanged.
    Paint();
}

void TBallLabel::SetSelected(bool on) {
    if (selected_ == on) return;
    selected_ = on;
    Paint();
}

void TBallLabel::Paint() {
    QPalette p = palette();
    const QColor face = QApplication::palette().color(QPalette::Button);
    p.setColor(QPalette::Window, selected_ ? (tag_ == 1 ? kFrontSelColor : kBackSelColor) : face);
    // Disabled balls keep the style's grey text, so they read as not offered.
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive})
        p.setColor(g, QPalette::WindowText, selected_ ? QColor(Qt::white) : QColor(Qt::black));
    // setColor without a group writes all colour groups, so this Disabled background has to come
    // after the general one above or it would be overwritten.
    p.setColor(QPalette::Disabled, QPalette::Window, face.darker(108));
    setPalette(p);
}

// Only reports the click. The frame decides whether the ball toggles, since it alone knows how
// many balls are already selected.
void TBallLabel::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && isEnabled()) emit pressed(this);
    QLabel::mousePressEvent(event);
}

void TBallLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    // Qt also sends this event to the balls when their whole panel is enabled or disabled, so the
    // shadow follows both cases.
    if (event->type() == QEvent::EnabledChange)
        setFrameShadow(isEnabled() ? QFrame::Raised : QFrame::Sunken);
}

// For example, "010203 7" gives 1, 2, 3, 7 and "123" gives 12, 3. Duplicates stay and no range is
// checked. A "+" only separates tokens, so text holding both zones yields one flat list.
QList<int> ParseBallCodes(const QString& text) {
    QList<int> out;
    QString token;
    auto flush = [&] {
        for (qsizetype i = 0; i < token.size(); i += 2) out.append(token.mid(i, 2).toInt());
        token.clear();
    };
    for (QChar c : text) {
        if (c >= '0' && c <= '9')
            token += c;
        else
            flush();
    }
    // A text ending in a digit has no separator after its last token, so that token is added here.
    // On an empty token flush adds nothing.
    flush();
    return out;
}

TfraLotFsChip::TfraLotFsChip(QWidget* parent) : TfraChipBase(parent) {
    setObjectName("fraChip");
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(2, 2, 2, 2);
    root->setSpacing(4);
    pnlBaseCode = BuildZone(true);
    pnlSpecCode = BuildZone(false);
    root->addWidget(pnlBaseCode);
    root->addWidget(pnlSpecCode);
    root->addStretch();
}

// Balls are appended in number order, so index i holds number i + 1. ZoneSelect, ZoneEnable and
// the typed-number handler rely on this, and ZoneText gets its ascending order from it.
QFrame* TfraLotFsChip::BuildZone(bool front) {
    const int tag = front ? 1 : 2;
    const QString n = QString::number(tag);
    auto* panel = new QFrame(this);
    panel->setObjectName(front ? "pnlBaseCode" : "pnlSpecCode");
    panel->setFrameShape(QFrame::StyledPanel);
    auto* v = new QVBoxLayout(panel);
    v->setContentsMargins(4, 2, 4, 4);
    v->setSpacing(3);
    auto* title = new QLabel(U(front ? "[选择前区]" : "[选择后区]"), panel);
    title->setObjectName(front ? "lblBaseCaption" : "lblSpecCaption");
    v->addWidget(title);
    auto* grid = new QGridLayout;
    grid->setSpacing(2);
    const int count = front ? 35 : 12;
    const int cols = front ? 9 : 9;
    for (int i = 1; i <= count; ++i) {
        auto* ball = new TBallLabel(QString::asprintf("%02d", i), tag, panel);
        ball->setObjectName((front ? "lblBall" : "lblSpecBall") + QString::number(i));
        connect(ball, &TBallLabel::pressed, this, &TfraLotFsChip::BallPressed);
        // Nine balls per row: number 10 lands in row 1, column 0, since 9 / 9 is 1 and 9 % 9 is 0.
        grid->addWidget(ball, (i - 1) / cols, (i - 1) % cols);
        (front ? FrontBalls : BackBalls).append(ball);
    }
    // The empty column after the last ball takes the spare width and keeps the balls packed to the
    // left.
    grid->setColumnStretch(cols, 1);
    v->addLayout(grid);
    auto* bar = new QHBoxLayout;
    bar->setSpacing(2);
    auto button = [&](const char* name, const char* caption) {
        auto* b = new QPushButton(U(caption), panel);
        // The zone digit keeps object names distinct, for example btnInputCode1 in front and
        // btnInputCode2 in back.
        b->setObjectName(name + n);
        b->setProperty("tag", tag);
        b->setFocusPolicy(Qt::NoFocus);
        const int w = b->fontMetrics().horizontalAdvance(b->text()) + 14;
        b->setFixedWidth(w < 28 ? 28 : w);
        bar->addWidget(b);
        return b;
    };
    QPushButton* input = button("btnInputCode", "录入");
    auto* edit = new QLineEdit(panel);
    edit->setObjectName("edtBallInput" + n);
    edit->setProperty("tag", tag);
    edit->setMaxLength(2);
    edit->setFixedWidth(28);
    bar->addWidget(edit);
    QPushButton* rnd = button("btnRandomBall", "机");
    QPushButton* clr = button("btnClearBall", "清");
    QPushButton* smart = button("btnSmartChip", "智能");
    QPushButton* all = button("btnAllSelect", "全");
    QPushButton* inv = button("btnUnSelect", "反");
    bar->addStretch();
    v->addLayout(bar);
    connect(input, &QPushButton::clicked, this, [this, front] { ZoneInput(front); });
    connect(rnd, &QPushButton::clicked, this, [this, front] { ZoneRandom(front); });
    connect(clr, &QPushButton::clicked, this, [this, front] { ZoneSet(front, 0); });
    connect(all, &QPushButton::clicked, this, [this, front] { ZoneSet(front, 1); });
    connect(inv, &QPushButton::clicked, this, [this, front] { ZoneSet(front, 2); });
    connect(smart, &QPushButton::clicked, this, [this, front] {
        if (!SmartChip) return;
        const QString got = SmartChip(this, front);
        // A null result leaves the selection alone, whereas an empty but non-null one would clear
        // the zone.
        if (got.isNull()) return;
        front ? SetBaseChip(got) : SetSpecChip(got);
        Changed();
    });
    // Acts once two characters are in, so 7 must be typed as "07". Text that is not a number
    // converts to 0 and fails the range check. A ball already selected is left so, as BallPressed
    // would toggle it off. The clear call fires this handler again with empty text, which the
    // length test stops.
    connect(edit, &QLineEdit::textChanged, this, [this, edit, front](const QString& t) {
        if (t.size() < 2) return;
        const int v = t.toInt();
        const QList<TBallLabel*>& balls = front ? FrontBalls : BackBalls;
        if (v >= 1 && v <= balls.size()) {
            TBallLabel* ball = balls[v - 1];
            if (!ball->Selected()) BallPressed(ball);
        }
        edit->clear();
        edit->setFocus();
    });
    return panel;
}

// The limit covers both zones together and blocks only additions, so a selected ball can still be
// released when the limit is reached.
void TfraLotFsChip::BallPressed(TBallLabel* ball) {
    if (!ball->Selected() && GetSelectCount() >= maxCount_) {
        GetUiServices().ShowWarn("对不起，您最多只能选择 " + std::to_string(maxCount_) +
                                 " 个号码！");
        return;
    }
    ball->SetSelected(!ball->Selected());
    Changed();
}

void TfraLotFsChip::Init(const QString& text) {
    TfraChipBase::Init(text);
    // 35 front plus 12 back balls, meaning no effective limit. A smaller limit must be set after
    // Init, which resets it.
    maxCount_ = 47;
}

// Visibility is tested relative to the panel, so a zone can be read while its panel or window is
// not shown. Balls in a disabled panel count as disabled and are left out.
QString TfraLotFsChip::ZoneText(const QList<TBallLabel*>& balls) {
    QStringList parts;
    for (TBallLabel* b : balls)
        if (b->Selected() && b->isVisibleTo(b->parentWidget()) && b->isEnabled())
            parts << b->text();
    return parts.join(' ');
}

// Replaces the zone's whole selection: numbers not listed are released, and empty text clears it.
// Disabled balls are never selected, so balls must be enabled before their numbers are set.
void TfraLotFsChip::ZoneSelect(const QList<TBallLabel*>& balls, const QString& text) {
    const QSet<int> codes = CodeSet(text);
    for (int i = 0; i < balls.size(); ++i) {
        TBallLabel* b = balls[i];
        b->SetSelected(b->isEnabled() && codes.contains(i + 1));
    }
}

// Sets the state of the whole zone rather than adding to earlier calls. With "01 02" and enable
// false, 1 and 2 are disabled and all others enabled; with true, only 1 and 2 remain enabled. A
// disabled ball also loses its selection.
void TfraLotFsChip::ZoneEnable(const QList<TBallLabel*>& balls, const QString& text, bool enable) {
    const QSet<int> codes = CodeSet(text);
    for (int i = 0; i < balls.size(); ++i) {
        const bool in = codes.contains(i + 1);
        balls[i]->setEnabled(enable ? in : !in);
        if (!balls[i]->isEnabled()) balls[i]->SetSelected(false);
    }
}

QString TfraLotFsChip::GetBaseChip() const {
    return ZoneText(FrontBalls);
}
QString TfraLotFsChip::GetSpecChip() const {
    return ZoneText(BackBalls);
}

bool TfraLotFsChip::SetBaseChip(const QString& text) {
    ZoneSelect(FrontBalls, text);
    return true;
}

bool TfraLotFsChip::SetSpecChip(const QString& text) {
    ZoneSelect(BackBalls, text);
    return true;
}

void TfraLotFsChip::EnableBaseChip(const QString& text, bool enable) {
    ZoneEnable(FrontBalls, text, enable);
}

void TfraLotFsChip::EnableSpecChip(const QString& text, bool enable) {
    ZoneEnable(BackBalls, text, enable);
}

QString TfraLotFsChip::GetChip() const {
    // isHidden reports the panel's own state, not whether the window is on screen. A hidden or
    // disabled panel contributes an empty part even if its balls are still selected.
    const bool frontOn = !pnlBaseCode->isHidden() && pnlBaseCode->isEnabled();
    const bool backOn = !pnlSpecCode->isHidden() && pnlSpecCode->isEnabled();
    const QString front = frontOn ? GetBaseChip() : QString();
    const QString back = backOn ? GetSpecChip() : QString();
    return QString::fromStdString(TAChipFunc::BaseSpec2Result(S(front), S(back)));
}

// Blank text returns false and keeps the current selection; other text replaces both zones.
bool TfraLotFsChip::SetChip(const QString& text) {
    if (text.trimmed().isEmpty()) return false;
    std::string front, back;
    TAChipFunc::Result2BaseSpec(S(text), front, back);
    SetBaseChip(QString::fromStdString(front));
    SetSpecChip(QString::fromStdString(back));
    return true;
}

QString TfraLotFsChip::GetChipInfo() const {
    return QString::fromStdString(TAChipFunc::GetChipInfo(S(GetChip())));
}

// Both zones are always rewritten, so with enable true a zone whose part is empty becomes entirely
// disabled.
void TfraLotFsChip::EnableChip(const QString& text, bool enable) {
    std::string front, back;
    TAChipFunc::Result2BaseSpec(S(text), front, back);
    EnableBaseChip(QString::fromStdString(front), enable);
    EnableSpecChip(QString::fromStdString(back), enable);
}

void TfraLotFsChip::SelectAll() {
    ZoneSet(true, 1);
    ZoneSet(false, 1);
}

void TfraLotFsChip::ClearAll() {
    for (TBallLabel* b : FrontBalls) b->SetSelected(false);
    for (TBallLabel* b : BackBalls) b->SetSelected(false);
    Changed();
}

// Each request is "pool size,count", the same form ZoneRandom builds: 16 of 35 in front and 8 of
// 12 in back.
void TfraLotFsChip::RandChipAll() {
    std::unique_ptr<IChip> chip = NewChip();
    SetBaseChip(QString::fromStdString(chip->RandomChip("35,16")));
    SetSpecChip(QString::fromStdString(chip->RandomChip("12,8")));
    Changed();
}

// Counts from the bet text, so a hidden or disabled zone does not use up the limit checked in
// BallPressed.
int TfraLotFsChip::GetSelectCount() const {
    const QString text = GetChip();
    return static_cast<int>(ParseBallCodes(text).size());
}

// how is 0 to clear, 1 to select all, and anything else to invert. Disabled balls end up
// unselected in each mode.
void TfraLotFsChip::ZoneSet(bool front, int how) {
    for (TBallLabel* b : front ? FrontBalls : BackBalls) {
        if (how == 0)
            b->SetSelected(false);
        else if (how == 1)
            b->SetSelected(b->isEnabled() && b->isVisibleTo(b->parentWidget()));
        else
            b->SetSelected(b->isEnabled() && !b->Selected());
    }
    Changed();
}

void TfraLotFsChip::ZoneInput(bool front) {
    TfrmInput dlg(this);
    dlg.setWindowTitle(U(front ? "输入红球号码" : "输入蓝球号码"));
    dlg.SetLableCaption(FrameBetPrompt());
    dlg.SetChip(front ? GetBaseChip() : GetSpecChip());
    dlg.exec();
    if (dlg.Cancelled()) return;
    const QString text = dlg.GetChip();
    // Front input containing "+" is taken as a whole bet and overwrites both zones. Back input
    // goes to the back zone alone.
    if (!front)
        SetSpecChip(text);
    else if (text.contains('+'))
        SetChip(text);
    else
        SetBaseChip(text);
    Changed();
}

void TfraLotFsChip::ZoneRandom(bool front) {
    TfrmInput dlg(this);
    dlg.setWindowTitle(U("输入选号个数"));
    dlg.SetLableCaption(U(
        "请输入要随机选取的号码个数：\r\n\r\n号码个数必须为一个整数，\r\n并且不能大于最大号码！"));
    dlg.SetChip(front ? "16" : "8");
    dlg.SetWorkMode(false);
    dlg.exec();
    if (dlg.Cancelled()) return;
    bool ok = false;
    int k = dlg.GetChip().toInt(&ok);
    if (!ok) {
        GetUiServices().ShowWarn("对不起，请输入一个整数！");
        return;
    }
    const int top = front ? 35 : 12;
    // Too large a count is cut to the zone size instead of refused: 50 in front becomes 35.
    if (k > top) k = top;
    const std::string got = NewChip()->RandomChip(std::to_string(top) + "," + std::to_string(k));
    front ? SetBaseChip(QString::fromStdString(got)) : SetSpecChip(QString::fromStdString(got));
    Changed();
}

} // namespace numsieve::gui
