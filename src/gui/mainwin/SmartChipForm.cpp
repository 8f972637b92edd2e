/*
 * Builds two dialogs that propose numbers from the draw history; the second reuses the first's
 * widgets, relabels them and adds a third choice. The buttons only end the dialog as accepted or
 * rejected, and the proposal is computed when GetSmartChip is called, from the widgets' state at
 * that moment. Both dialogs get their numbers through one shared table of functions.
 */
#include "gui/mainwin/SmartChipForm.h"

#include "core/AppState.h"
#include "core/Errors.h"
#include "core/LotIssue.h"
#include "core/SmartChip.h"
#include "gui/frame/QtText.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>

namespace numsieve::gui {

// The table is filled on the first call and lives until the program ends. The reference is
// writable, so a replaced function serves later proposals of both dialogs.
TSmartChipSource& SmartChipSource() {
    static TSmartChipSource source = [] {
        // The draw history's selection rules; nothing while no draw database is open.
        TSmartChipSource s;
        // Without a draw database, or when the rule throws an engine error, the answer is an empty
        // text; exceptions of other types pass through. The wrapper captures nothing, so the
        // copies in the stored functions stay valid after this initializer returns.
        auto guard = [](auto f) -> std::string {
            if (!App().dmLottery) return {};
            try {
                return f();
            } catch (const EEngineError&) {
                return {};
            }
        };
        s.GoldenHotCodeB = [guard](const std::string& issue, int n, int count, int select,
                                   const std::string& w) {
            return guard([&] { return TLotIssue::GetGoldenHotCodeB(issue, n, count, select, w); });
        };
        s.GoldenHotCodeR = [guard](const std::string& issue, int n, int count, int select,
                                   const std::string& w) {
            return guard([&] { return TLotIssue::GetGoldenHotCodeR(issue, n, count, select, w); });
        };
        s.CommChipB = [guard](const std::string& issue, int n, int threshold) {
            return guard([&] { return TSmartChip::CommChipB(issue, n, threshold); });
        };
        s.ScrewChipR = [guard](const std::string& issue, int withBack) {
            return guard([&] { return TSmartChip::ScrewChipR(issue, withBack != 0); });
        };
        return s;
    }();
    return source;
}

TfrmSmartBlueChip::TfrmSmartBlueChip(QWidget* parent) : TfrmBase(parent) {
    setObjectName("frmSmartBlueChip");
    setWindowTitle(U("蓝球智能选号"));
    auto* root = new QVBoxLayout(this);
    lblNote = new QLabel(
        U("注意：智能选号的准确性与您系统的历史开奖记录数据相关，请及时更新该数据！"), this);
    lblNote->setObjectName("lblNote");
    lblNote->setWordWrap(true);
    root->addWidget(lblNote);
    grpType = new QGroupBox(U("选号方式(&C)"), this);
    grpType->setObjectName("grpType");
    auto* types = new QVBoxLayout(grpType);
    rdbChipType1 = new QRadioButton(U("Zorvan幸运蓝球选号"), grpType);
    rdbChipType1->setObjectName("rdbChipType1");
    rdbChipType1->setProperty("tag", 0);
    rdbChipType1->setChecked(true);
    rdbChipType2 = new QRadioButton(U("蓝球常规智能选号"), grpType);
    rdbChipType2->setObjectName("rdbChipType2");
    rdbChipType2->setProperty("tag", 0);
    types->addWidget(rdbChipType1);
    types->addWidget(rdbChipType2);
    root->addWidget(grpType);
    grpConfig = new QGroupBox(U("参数设置(&S)"), this);
    grpConfig->setObjectName("grpConfig");
    auto* cfg = new QGridLayout(grpConfig);
    cbxIssueCount = new QComboBox(grpConfig);
    cbxIssueCount->setObjectName("cbxIssueCount");
    for (int i = 1; i <= 50; ++i) cbxIssueCount->addItem(QString::number(i));
    // Index 19 is the entry 20, since the list starts at 1.
    cbxIssueCount->setCurrentIndex(19);
    tkbChip1 = new QSlider(Qt::Horizontal, grpConfig);
    tkbChip1->setObjectName("tkbChip1");
    tkbChip1->setRange(1, 10);
    tkbChip1->setValue(4);
    cfg->addWidget(new QLabel(U("统计期数："), grpConfig), 0, 0);
    cfg->addWidget(cbxIssueCount, 0, 1);
    cfg->addWidget(new QLabel(U("期"), grpConfig), 0, 2);
    cfg->addWidget(new QLabel(U("中奖指数："), grpConfig), 1, 0);
    cfg->addWidget(tkbChip1, 1, 1, 1, 2);
    root->addWidget(grpConfig);
    auto* bar = new QHBoxLayout;
    btnChipHis1 = new QPushButton(U("历史命中"), this);
    btnChipHis1->setObjectName("btnChipHis1");
    // The hit history lives in the bet assistant, which this program does not have yet.
    btnChipHis1->setEnabled(false);
    btnOK = new QPushButton(U("开始选号"), this);
    btnOK->setObjectName("btnOK");
    // Read once, at construction; GetSmartChip tests the table again because it can be replaced
    // while the dialog exists.
    btnOK->setEnabled(SmartChipSource().Ready());
    btnClose = new QPushButton(U("关 闭"), this);
    btnClose->setObjectName("btnClose");
    bar->addWidget(btnChipHis1);
    bar->addStretch();
    bar->addWidget(btnOK);
    bar->addWidget(btnClose);
    root->addLayout(bar);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    BindTypes();
}

// Runs inside the base constructor, where rdbChipType3 is still null and is skipped. The tag is
// read at each toggle, not when connecting, so a tag that a derived constructor sets later still
// counts: 0 enables the parameter group, another value disables it.
void TfrmSmartBlueChip::BindTypes() {
    for (QRadioButton* r : {rdbChipType1, rdbChipType2, rdbChipType3}) {
        if (!r) continue;
        connect(r, &QRadioButton::toggled, this, [this, r](bool on) {
            if (on) grpConfig->setEnabled(r->property("tag").toInt() == 0);
        });
    }
}

int TfrmSmartBlueChip::IssueCount() const {
    return cbxIssueCount->currentText().toInt();
}

QString TfrmSmartBlueChip::GetSmartChip() const {
    const TSmartChipSource& src = SmartChipSource();
    if (!src.Ready()) return {};
    const std::string issue = App().CurIssue;
    const int pos = tkbChip1->value();
    // The slider runs from 1 to 10. At its start value 4 the first type passes 5 and the second
    // passes 3.
    if (rdbChipType1->isChecked())
        return Q(src.GoldenHotCodeB(issue, IssueCount(), 12, pos + 1, "1,3,5"));
    return Q(src.CommChipB(issue, IssueCount(), pos - 1));
}

TfrmSmartRedChip::TfrmSmartRedChip(QWidget* parent) : TfrmSmartBlueChip(parent) {
    setObjectName("frmSmartRedChip");
    setWindowTitle(U("红球智能选号"));
    rdbChipType1->setText(U("黄金分割红球选号"));
    rdbChipType2->setText(U("江恩螺旋选号（红蓝综合）"));
    rdbChipType2->setProperty("tag", 1);
    rdbChipType3 = new QRadioButton(U("江恩螺旋选号（红球）"), grpType);
    rdbChipType3->setObjectName("rdbChipType3");
    rdbChipType3->setProperty("tag", 1);
    grpType->layout()->addWidget(rdbChipType3);
    // BindTypes ran before this button existed, so it needs its own connection. Choosing type 1
    // again enables the parameters through that button's handler.
    connect(rdbChipType3, &QRadioButton::toggled, this, [this](bool on) {
        if (on) grpConfig->setEnabled(false);
    });
}

QString TfrmSmartRedChip::GetSmartChip() const {
    const TSmartChipSource& src = SmartChipSource();
    if (!src.Ready()) return {};
    const std::string issue = App().CurIssue;
    // Slider value 4 is passed as 8 here. The other two types use neither the draw count nor the
    // slider.
    if (rdbChipType1->isChecked())
        return Q(src.GoldenHotCodeR(issue, IssueCount(), 35, tkbChip1->value() + 4, "1,3,5,7"));
    return Q(src.ScrewChipR(issue, rdbChipType2->isChecked() ? 1 : 0));
}

} // namespace numsieve::gui
