/*
 * Connects the filter tabs and the result list of the main window to the functions that do the
 * work. ReadPanel copies the widgets into a TFilterPanel and ApplyPanel writes one back, so
 * filtering, loading, saving and clearing work on a plain copy. The constructor's order matters:
 * CreateDllRows fills the plug-in rows that CreateTabButtons and Bind then use. After a change of
 * the result, handlers other than the random reorder call AfterResultChange, which redraws the
 * list and refreshes undo and redo.
 */
#include "gui/mainwin/FilterCommands.h"

#include "core/AChipFunc.h"
#include "core/AppState.h"
#include "core/ChipStream.h"
#include "core/Errors.h"
#include "core/ExtIniFile.h"
#include "core/UiServices.h"
#include "filter/FilterFactory.h"
#include "gui/frames/CommFltFrame.h"
#include "gui/mainwin/BlueReplaceForm.h"
#include "gui/mainwin/ChipEditForm.h"
#include "gui/mainwin/CommandTable.h"
#include "gui/mainwin/FltCallbackForm.h"
#include "gui/mainwin/MainBaseForm.h"
#include "gui/mainwin/ResultModel.h"
#include "workflow/BlueReplace.h"
#include "workflow/MainSession.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGridLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTableView>

#include <filesystem>

namespace numsieve::gui {

namespace {

// Shows the wait cursor for the life of a scope, early returns and exceptions included. Qt stacks
// override cursors, so each push needs its pop. Handlers that open a file chooser create it after
// the chooser has closed.
struct TBusy {
    TBusy() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TBusy() { QApplication::restoreOverrideCursor(); }
};

template <class T> T* Child(QWidget& w, const QString& name) {
    return w.findChild<T*>(name);
}

} // namespace

TMainFilterCommands::TMainFilterCommands(TfrmMainBase& window)
    : QObject(&window), w_(window), results_(window.Session()) {
    CreateDllRows();
    DisableMissingKinds();
    CreateTabButtons();
    Bind();
    w_.btnFilter->setEnabled(true);
    TMainSession& s = w_.Session();
    // The session can save and load the filter rows through these hooks without knowing the
    // widgets. They hold this, so they must not be called once this object is gone.
    s.SaveFilterSet = [this](const std::string& file) { return SaveFilterSet(file); };
    s.LoadFilterSet = [this](const std::string& file) { return LoadFilterSet(file); };
}

// Builds one row of widgets per plug-in. dllRows_[i], plugins_[i] and the number in the object
// names belong together, and ReadPanel, ApplyPanel and Bind rely on that index.
void TMainFilterCommands::CreateDllRows() {
    if (App().SysIniFile) plugins_ = ReadPluginRows(*App().SysIniFile);
    QWidget* box = w_.scbDllDlt->widget();
    auto* grid = new QGridLayout(box);
    for (int i = 0; i < static_cast<int>(plugins_.size()); ++i) {
        const TPluginRow& p = plugins_[i];
        const QString num = QString::number(i);
        const QString name = QString::fromStdString(p.Name);
        TDllFltRow r;
        r.chkDllFlt = new QCheckBox(name, box);
        r.chkDllFlt->setObjectName("chkDllFlt" + num);
        r.chkDllFlt->setToolTip(name);
        r.edtDllFlt = new QLineEdit(box);
        r.edtDllFlt->setEnabled(false);
        r.btnDllFlt = new QPushButton("...", box);
        r.btnDllFlt->setObjectName("btnDllFlt" + num);
        r.btnDllFlt->setToolTip(QString::fromStdString(p.Hint()));
        r.btnDllFlt->setFixedWidth(28);
        r.btnDllFlt->setAutoDefault(false);
        r.chkDllError = new QCheckBox(box);
        r.chkDllError->setObjectName("chkDllError" + num);
        r.chkDllError->setEnabled(false);
        grid->addWidget(r.chkDllFlt, i, 0);
        grid->addWidget(r.edtDllFlt, i, 1);
        grid->addWidget(r.btnDllFlt, i, 2);
        grid->addWidget(r.chkDllError, i, 3);
        // toggled also fires when code changes the tick, so ApplyPanel opens the text field this
        // way and can mark the project as modified. r is captured by value because the local goes
        // away with each pass.
        connect(r.chkDllFlt, &QCheckBox::toggled, this, [this, r](bool on) {
            r.edtDllFlt->setEnabled(on);
            SetCanErrCheckBoxStatus();
            App().ProjModified = true;
        });
        connect(r.edtDllFlt, &QLineEdit::textEdited, this, [] { App().ProjModified = true; });
        dllRows_.append(r);
    }
    grid->setRowStretch(grid->rowCount(), 1);
    // The tolerance lists count one more item per plug-in row.
    const int last = kTotalErrBase + static_cast<int>(plugins_.size());
    // The lists run from 0 to last inclusive: with two plug-ins they end at kTotalErrBase + 2. The
    // old choice is found again by its text; findText gives -1 if it is gone, and max turns that
    // into the first item.
    for (QComboBox* b : {w_.cbxTotalErr1, w_.cbxTotalErr2}) {
        const QString keep = b->currentText();
        b->clear();
        for (int i = 0; i <= last; ++i) b->addItem(QString::number(i));
        b->setCurrentIndex(std::max(0, b->findText(keep)));
    }
    connect(w_.chkTotalErr, &QCheckBox::toggled, this, [this] { SetCanErrCheckBoxStatus(); });
}

// Greys the tick of each built-in row whose filter is not available. The select buttons of the
// tabs check the enabled state and so do not tick such rows.
void TMainFilterCommands::DisableMissingKinds() {
    for (int no = 1; no <= kFilterRowCount; ++no) {
        if (FilterRowAvailable(no)) continue;
        if (auto* c = Child<QCheckBox>(w_, "chkSupFlt" + QString::number(no))) c->setEnabled(false);
    }
    for (int no = 1; no <= kFilterRowCount; ++no)
        if (auto* e = Child<QLineEdit>(w_, "edtSupFlt" + QString::number(no)))
            connect(e, &QLineEdit::textEdited, this, [] { App().ProjModified = true; });
}

void TMainFilterCommands::CreateTabButtons() {
    struct TTab {
        QWidget* tab;
        const char* suffix;
    };
    // The common filter frame's own buttons are btnSelectFltA and btnCanErrA; the 高级A tab's
    // carry "TabA" so that every name stays unique in the window.
    const TTab tabs[] = {
        {w_.tabSupFlt1, "TabA"}, {w_.tabSupFlt2, "B"}, {w_.tabSupFlt3, "C"}, {w_.tabDllFlt, "3"}};
    for (const TTab& t : tabs) {
        auto* lay = qobject_cast<QBoxLayout*>(t.tab->layout());
        if (!lay) continue;
        // The tab's rows in the order in which they stand: built-in rows, or plug-in rows.
        QList<QCheckBox*> ticks, errs;
        if (t.tab == w_.tabDllFlt) {
            for (const TDllFltRow& r : dllRows_) {
                ticks << r.chkDllFlt;
                errs << r.chkDllError;
            }
        } else {
            for (const TFilterRowDef& d : kFilterRows) {
                const QString n = QString::number(d.No);
                auto* chk = Child<QCheckBox>(w_, "chkSupFlt" + n);
                auto* err = Child<QCheckBox>(w_, "chkSupFltErr" + n);
                // Only rows inside this tab are taken, at any depth below it. Both lists grow
                // together, so the same index means the same row in ticks and errs.
                if (chk && err && chk->parentWidget() && t.tab->isAncestorOf(chk)) {
                    ticks << chk;
                    errs << err;
                }
            }
        }
        auto* row = new QHBoxLayout;
        auto* select = new QPushButton(QString::fromUtf8("选择"), t.tab);
        select->setObjectName(QString("btnSelectFlt") + t.suffix);
        auto* canErr = new QPushButton(QString::fromUtf8("容错"), t.tab);
        canErr->setObjectName(QString("btnCanErr") + t.suffix);
        for (QPushButton* b : {select, canErr}) {
            b->setAutoDefault(false);
            row->addWidget(b);
        }
        row->addStretch();
        lay->insertLayout(0, row);
        // Every box to the opposite of the first row's; rows that cannot be ticked stay off.
        auto flip = [](const QList<QCheckBox*>& boxes) {
            if (boxes.isEmpty()) return;
            const bool on = !boxes.first()->isChecked();
            // Setting reaches enabled rows only; clearing reaches all. With three rows off, on,
            // and off but greyed, the first click gives on, on, off and the second clears them.
            for (QCheckBox* b : boxes)
                if (b->isEnabled() || !on) b->setChecked(on);
        };
        connect(select, &QPushButton::clicked, this, [flip, ticks] {
            flip(ticks);
            App().ProjModified = true;
        });
        connect(canErr, &QPushButton::clicked, this, [ticks, errs] {
            if (errs.isEmpty()) return;
            const bool on = !errs.first()->isChecked();
            // A tolerance box is set only where its row is ticked, but cleared everywhere: with
            // ticks on, off, on and no tolerance yet, a click sets the first and third.
            for (int i = 0; i < errs.size(); ++i)
                if (ticks[i]->isChecked() || !on) errs[i]->setChecked(on);
        });
    }
}

TMainFilterCommands::TRowWidgets TMainFilterCommands::RowWidgets(int no) const {
    const QString n = QString::number(no);
    return {Child<QCheckBox>(w_, "chkSupFlt" + n), Child<QLineEdit>(w_, "edtSupFlt" + n),
            Child<QCheckBox>(w_, "chkSupFltErr" + n)};
}

// Reduces the selection to its lowest and highest record. Gaps are lost: with records 4 and 7
// selected, callers get 4 to 7 and act on 5 and 6 as well. Without a usable row both stay -1 and
// the result is false.
bool TMainFilterCommands::SelectedRecords(long long& first, long long& last) const {
    first = last = -1;
    if (!w_.lstResult->selectionModel()) return false;
    for (const QModelIndex& i : w_.lstResult->selectionModel()->selectedRows()) {
        const long long rec = w_.ResultModel().RecordOf(i.row());
        if (rec < 0) continue;
        first = first < 0 ? rec : std::min(first, rec);
        last = std::max(last, rec);
    }
    return first >= 0;
}

TFilterPanel TMainFilterCommands::ReadPanel() const {
    TFilterPanel p;
    p.Comm = w_.frmCommFlt->GetPanel();
    for (int no = 1; no <= kFilterRowCount; ++no) {
        const auto [chk, edt, err] = RowWidgets(no);
        if (!chk) continue;
        p.Rows[no].Ticked = chk->isChecked();
        p.Rows[no].Text = edt ? edt->text().toStdString() : std::string();
        p.Rows[no].InTotal = err && err->isChecked();
    }
    // Copying plugins_ brings in the description of each plug-in; the loop then replaces the state
    // with what the widgets show. Both lists have the same length, as CreateDllRows made one row
    // per plug-in.
    p.Plugins = plugins_;
    for (int i = 0; i < dllRows_.size(); ++i) {
        TFilterRowState& s = p.Plugins[i].State;
        s.Ticked = dllRows_[i].chkDllFlt->isChecked();
        s.Text = dllRows_[i].edtDllFlt->text().toStdString();
        s.InTotal = dllRows_[i].chkDllError->isChecked();
    }
    p.TotalErr = w_.chkTotalErr->isChecked();
    p.TotalMin = w_.cbxTotalErr1->currentText().toInt();
    p.TotalMax = w_.cbxTotalErr2->currentText().toInt();
    return p;
}

void TMainFilterCommands::ApplyPanel(const TFilterPanel& p) {
    w_.chkTotalErr->setChecked(p.TotalErr);
    w_.cbxTotalErr1->setCurrentIndex(w_.cbxTotalErr1->findText(QString::number(p.TotalMin)));
    w_.cbxTotalErr2->setCurrentIndex(w_.cbxTotalErr2->findText(QString::number(p.TotalMax)));
    w_.frmCommFlt->SetPanel(p.Comm);
    for (int no = 1; no <= kFilterRowCount; ++no) {
        const auto [chk, edt, err] = RowWidgets(no);
        if (!chk) continue;
        chk->setChecked(p.Rows[no].Ticked);
        if (edt) edt->setText(QString::fromStdString(p.Rows[no].Text));
        if (err) err->setChecked(p.Rows[no].InTotal);
    }
    // The panel may hold fewer plug-ins than the window has rows; the rows left over keep their
    // settings.
    for (int i = 0; i < dllRows_.size() && i < static_cast<int>(p.Plugins.size()); ++i) {
        const TFilterRowState& s = p.Plugins[i].State;
        dllRows_[i].chkDllFlt->setChecked(s.Ticked);
        dllRows_[i].edtDllFlt->setText(QString::fromStdString(s.Text));
        dllRows_[i].chkDllError->setChecked(s.InTotal);
    }
    // setChecked sends toggled only on a real change, so the tolerance boxes are brought up to
    // date once more at the end.
    SetCanErrCheckBoxStatus();
}

// A tolerance box is usable only if the total tolerance is on and its own row is ticked. For the
// rows handled here only the enabled state changes: a greyed box keeps its mark, and ReadPanel
// still reports it in InTotal.
void TMainFilterCommands::SetCanErrCheckBoxStatus() {
    const bool on = w_.chkTotalErr->isChecked();
    w_.frmCommFlt->SetCanErrChkStatus(on);
    for (int no = 1; no <= kFilterRowCount; ++no) {
        const QString n = QString::number(no);
        auto* chk = Child<QCheckBox>(w_, "chkSupFlt" + n);
        auto* err = Child<QCheckBox>(w_, "chkSupFltErr" + n);
        if (chk && err) err->setEnabled(on && chk->isChecked());
    }
    for (const TDllFltRow& r : dllRows_) r.chkDllError->setEnabled(on && r.chkDllFlt->isChecked());
}

// The list can have a row whose bet column is blank, so a row count above 0 is not enough; the
// first row's text in column 1 decides.
bool TMainFilterCommands::ViewEmpty() const {
    const TResultModel& m = w_.ResultModel();
    if (m.rowCount() < 1) return true;
    return m.data(m.index(0, 1)).toString().trimmed().isEmpty();
}

// The session decides what can be undone. Enabling the commands also updates their menu entries,
// which follow the changed signal.
void TMainFilterCommands::UpdateUndo() {
    w_.Commands().Action("actUnDo")->setEnabled(w_.Session().UndoEnabled());
    w_.Commands().Action("actReDo")->setEnabled(w_.Session().RedoEnabled());
}

void TMainFilterCommands::AfterResultChange(int page) {
    w_.AssignResult(QString(), page, true);
    UpdateUndo();
}

void TMainFilterCommands::Filter() {
    TBusy busy;
    const TFilterRun run = FilterAction(w_.Session(), ReadPanel(), ViewEmpty(),
                                        w_.lblResultCount->text().toStdString());
    // The list goes to page 1 only if the run started, but the status is shown either way, so a
    // run that did not start can still leave a message.
    if (run.Started) AfterResultChange(1);
    if (!run.Status.empty()) w_.stpInfo->setText(QString::fromStdString(run.Status));
}

void TMainFilterCommands::ClearAllFilter() {
    TFilterPanel p = ReadPanel();
    numsieve::ClearAllFilter(p);
    ApplyPanel(p);
}

bool TMainFilterCommands::LoadFilterSet(const std::string& file) {
    TFilterPanel p = ReadPanel();
    // The file is read into a copy, so a failed load leaves the widgets as they were.
    if (!numsieve::LoadFilterSet(w_.Session().Filters(), file, p)) return false;
    ApplyPanel(p);
    return true;
}

bool TMainFilterCommands::SaveFilterSet(const std::string& file) {
    return numsieve::SaveFilterSet(w_.Session().Filters(), ReadPanel(), file);
}

void TMainFilterCommands::Bind() {
    TCommandTable& table = w_.Commands();
    // Each command bound here is part of the program from now on.
    struct TBinder {
        TCommandTable& t;
        void Bind(const QString& name, TCommandTable::THandler h) {
            t.Bind(name, std::move(h));
            if (QAction* a = t.Action(name)) a->setEnabled(true);
        }
    } c{table};
    // The handlers run long after Bind has returned. Capturing these references is valid, because
    // the lambdas refer to the session and its services and not to the local names; those two must
    // therefore outlive the handlers.
    TMainSession& s = w_.Session();
    IUiServices& ui = s.Ui();
    c.Bind("actFilter", [this](int) { Filter(); });
    c.Bind("mnuClearFilter", [this, &ui](int) {
        if (ui.ShowQuestion(kMsgFltClearAsk, TMsgButtons::YesNo) == TMsgResult::Yes)
            ClearAllFilter();
    });
    c.Bind("actFileLoadFltSet", [this, &ui](int) {
        const std::string file = ui.ChooseOpenFile("调出过滤", "投注方案文件(*.qrp)|*.qrp");
        if (file.empty()) return;
        TBusy busy;
        LoadFilterSet(file);
    });
    c.Bind("actFileSaveFltSet", [this, &ui](int) {
        // The folder comes from FltSetPath, or from DefaultChipDir if that is not set. A missing
        // slash is added, so /data and issue 7 suggest /data/7过滤方案.qrp.
        std::string dir = App().DefaultChipDir;
        if (App().SysIniFile) dir = App().SysIniFile->ReadString("SYSTEM", "FltSetPath", dir);
        if (!dir.empty() && dir.back() != '/') dir += '/';
        std::string file = ui.ChooseSaveFile("保存过滤设置", "投注方案文件(*.qrp)|*.qrp",
                                             dir + App().CurIssue + "过滤方案.qrp");
        if (file.empty()) return;
        // Only a name with no extension gets one: set becomes set.qrp, while set.bak stays.
        if (std::filesystem::path(file).extension().empty()) file += ".qrp";
        const std::string folder = std::filesystem::path(file).parent_path().string();
        if (App().SysIniFile && !folder.empty()) {
            try {
                App().SysIniFile->WriteString("SYSTEM", "FltSetPath", folder + "/");
            } catch (const EFileError&) {
                // Only the next chooser's folder is lost.
            }
        }
        if (!SaveFilterSetFile(w_.Session().Filters(), ReadPanel(), file))
            ui.ShowWarn(kMsgResultSaveFailed);
    });
    c.Bind("actFltCallback", [this](int) {
        TfrmFltCallback dlg(&w_);
        dlg.OnCallback = [this] { AfterResultChange(1); };
        dlg.exec();
    });
    c.Bind("actResultAdjust", [this, &s, &ui](int) {
        if (s.Stream().LineCount() < 1) {
            ui.ShowWarn(kMsgReplaceEmpty);
            return;
        }
        TfrmBlueReplace dlg(&w_);
        if (dlg.exec() != QDialog::Accepted) return;
        TBlueReplaceRequest r;
        r.Parts = dlg.Parts();
        r.Cycle = dlg.chkReReplace->isChecked();
        r.All = dlg.rdbReplaceAll->isChecked();
        long long lo = -1, hi = -1;
        // Records count from 0, the request's range from 1: 4 to 7 becomes First 5 and Last 8.
        // With no selection First and Last keep the defaults of the request.
        if (!r.All && SelectedRecords(lo, hi)) {
            r.First = lo + 1;
            r.Last = hi + 1;
        }
        TBusy busy;
        if (BlueReplace(s.Stream(), r, ui)) AfterResultChange(w_.edtCurPage->text().toInt());
    });
    c.Bind("actLoadFltChip", [this](int) {
        TBusy busy;
        if (results_.LoadRejects()) AfterResultChange(1);
    });
    c.Bind("actResultClear", [this](int) {
        if (results_.ClearResult()) AfterResultChange(1);
    });
    c.Bind("actResultSort", [this](int tag) {
        TBusy busy;
        // The command itself arrives with tag 0, which is taken as 1, the mode of mnuSort1; 21 and
        // 22 pass unchanged.
        if (results_.Sort(tag ? tag : 1)) AfterResultChange(1);
    });
    c.Bind("actResultRandSort", [this](int) {
        // Unlike its neighbours this passes false to AssignResult and leaves undo and redo as they
        // are.
        if (results_.RandSort()) w_.AssignResult(QString(), 1, false);
    });
    c.Bind("actResultUnCombine", [this](int) {
        TBusy busy;
        results_.UnCombine();
        AfterResultChange(1);
    });
    c.Bind("actChipResultToFs", [this, &ui](int) {
        TBusy busy;
        const std::string text = results_.ResultToFs();
        if (text.empty()) return;
        w_.SetFSResult(QString::fromStdString(text));
        ui.ShowMsg("投注结果还原完毕，结果如下：\r\n\r\n投注复式：" + text + "\r\n投注信息：" +
                   TAChipFunc::GetChipInfo(text));
    });
    c.Bind("actChipDeleteSelect", [this](int) {
        long long lo = -1, hi = -1;
        if (ViewEmpty() || !SelectedRecords(lo, hi)) return;
        // The page goes in before the call and is read back after it, so a page changed by
        // DeleteBets is the one shown.
        results_.CurPage = w_.edtCurPage->text().toInt();
        if (results_.DeleteBets(lo, hi)) AfterResultChange(results_.CurPage);
    });
    c.Bind("actLoadResult", [this, &ui](int) {
        const std::string file = ui.ChooseOpenFile("调出投注结果", kResultOpenFilter);
        if (file.empty()) return;
        TBusy busy;
        results_.LoadResult(file);
        AfterResultChange(1);
    });
    c.Bind("actSaveResult", [this, &s, &ui](int) {
        if (!s.Stream().IsResultExists(true)) return;
        std::string file =
            ui.ChooseSaveFile("保存投注结果", kResultSaveFilter,
                              App().CurLotInfo.Name + App().CurIssue + "投注结果.txt");
        if (file.empty()) return;
        if (std::filesystem::path(file).extension().empty()) file += ".txt";
        TBusy busy;
        results_.SaveResult(file);
    });
    c.Bind("actResultFreeShrink", [this](int tag) {
        // Shrink has no argument for an empty list, so the flag is set on results_ first. Tag 0
        // from the command itself counts as 1.
        results_.ViewEmpty = ViewEmpty();
        TBusy busy;
        results_.Shrink(tag ? tag : 1, w_.lblResultCount->text().toStdString());
        if (!results_.ViewEmpty) AfterResultChange(1);
    });
    c.Bind("actChipEdit", [this](int) {
        const QModelIndex cur = w_.lstResult->currentIndex();
        if (!cur.isValid()) return;
        const TResultModel& m = w_.ResultModel();
        const QString bet = m.data(m.index(cur.row(), 1)).toString().trimmed();
        const long long rec = m.RecordOf(cur.row());
        if (bet.size() < 4 || rec < 0) return;
        TfrmChipEdit dlg(&w_);
        dlg.SetChip(bet);
        if (dlg.exec() != QDialog::Accepted) return;
        if (results_.EditBet(rec, dlg.GetChip().toStdString()))
            AfterResultChange(w_.edtCurPage->text().toInt());
    });
    c.Bind("actChipAdd", [this](int) {
        if (!w_.Session().Stream().IsResultExists(true)) return;
        const TResultModel& m = w_.ResultModel();
        TfrmChipEdit dlg(&w_);
        dlg.SetChip(m.data(m.index(0, 1)).toString().trimmed());
        if (dlg.exec() != QDialog::Accepted) return;
        if (!results_.AddBet(dlg.GetChip().toStdString())) return;
        // The list has to be redrawn on the page in CurPage before the last row is selected, or
        // rowCount would still be that of the old view.
        AfterResultChange(results_.CurPage);
        w_.lstResult->selectRow(w_.ResultModel().rowCount() - 1);
    });
    c.Bind("mnuCopyResult", [this](int) {
        if (ViewEmpty() || !w_.lstResult->selectionModel()) return;
        QModelIndexList rows = w_.lstResult->selectionModel()->selectedRows(1);
        // selectedRows promises no order. Sorting from the bottom up fixes it: rows 2, 5 and 3 are
        // copied as 5, 3, 2, each with its own line end.
        std::sort(rows.begin(), rows.end(),
                  [](const QModelIndex& a, const QModelIndex& b) { return a.row() > b.row(); });
        QString text;
        for (const QModelIndex& i : rows) text += i.data().toString() + "\r\n";
        QApplication::clipboard()->setText(text);
    });
    for (int no = 1; no <= kFilterRowCount; ++no) {
        auto* btn = Child<QPushButton>(w_, "btnSupFlt" + QString::number(no));
        auto* edt = Child<QLineEdit>(w_, "edtSupFlt" + QString::number(no));
        if (!btn || !edt) continue;
        connect(btn, &QPushButton::clicked, this, [this, no, edt] {
            // The current numbers are published first, so that they are in place when the row's
            // window opens. OpenFilterRow works on a copy of the text, and the field changes only
            // if it returns true.
            App().CurChipFs = w_.GetFSResult().toStdString();
            std::string text = edt->text().toStdString();
            if (OpenFilterRow(w_.Session().Filters(), no, text))
                edt->setText(QString::fromStdString(text));
        });
    }
    for (int i = 0; i < dllRows_.size(); ++i) {
        const TDllFltRow r = dllRows_[i];
        // The index is kept for later clicks, so plugins_ must not be reordered or shortened once
        // the buttons are connected.
        connect(r.btnDllFlt, &QPushButton::clicked, this, [this, i, r] {
            App().CurChipFs = w_.GetFSResult().toStdString();
            TNoPluginDownloader downloader;
            std::string text = r.edtDllFlt->text().toStdString();
            if (OpenPluginRow(w_.Session().Filters(), plugins_[i], text, w_.Session().Ui(),
                              downloader))
                r.edtDllFlt->setText(QString::fromStdString(text));
        });
    }
}

} // namespace numsieve::gui
