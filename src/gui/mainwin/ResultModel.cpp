/*
 * Copies one page of records out of the result store and serves them to a Qt view. ShowPage and
 * ShowEmpty replace the copy inside a model reset, so views drop their old indexes, and the other
 * methods read only that copy. The store is not kept, so a later change in it shows up only after
 * another ShowPage.
 */
#include "gui/mainwin/ResultModel.h"

#include "core/AChipFunc.h"
#include "core/ChipStream.h"

namespace numsieve::gui {

TResultModel::TResultModel(QObject* parent) : QAbstractTableModel(parent) {}

void TResultModel::ShowPage(const TChipStream& store, int page) {
    beginResetModel();
    const long long lines = store.LineCount();
    // Rounds up: 2500 lines give 3 pages, and page 3 starts at record 2000 and holds the remaining
    // 500.
    const int pages = static_cast<int>((lines + kResultPageSize - 1) / kResultPageSize);
    page_ = page < 1 ? 1 : (pages > 0 && page > pages ? pages : page);
    first_ = static_cast<long long>(page_ - 1) * kResultPageSize;
    const long long n = lines - first_ < kResultPageSize ? lines - first_ : kResultPageSize;
    records_.assign(n > 0 ? static_cast<std::size_t>(n) : 0, TBinChipF{});
    if (n > 0) store.ReadChips(first_, n, records_.data());
    endResetModel();
}

void TResultModel::ShowEmpty() {
    beginResetModel();
    records_.clear();
    first_ = 0;
    page_ = 1;
    endResetModel();
}

long long TResultModel::RecordOf(int row) const {
    if (row < 0 || static_cast<std::size_t>(row) >= records_.size()) return -1;
    return first_ + row;
}

int TResultModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid()) return 0;
    // With no records one row is still reported; RecordOf answers -1 for it, so data returns an
    // empty text instead of indexing records_.
    return records_.empty() ? 1 : static_cast<int>(records_.size());
}

int TResultModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 2;
}

QVariant TResultModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    if (role == Qt::TextAlignmentRole)
        return index.column() == 0 ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                                   : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    if (role != Qt::DisplayRole) return {};
    const long long rec = RecordOf(index.row());
    if (rec < 0) return QString();
    if (index.column() == 0) return QString::number(rec + 1);
    return QString::fromStdString(
        TAChipFunc::ChipBin2Str(records_[static_cast<std::size_t>(index.row())]));
}

QVariant TResultModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Vertical) return {};
    return QString::fromUtf8(section == 0 ? " 注号" : " 投注结果");
}

} // namespace numsieve::gui
