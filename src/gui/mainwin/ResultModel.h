#pragma once
// One page of the current result store as a table: record number and bet text. Only the page's
// records are held (as 7-byte records); texts are made when a cell is painted.
#include "core/ChipTypes.h"

#include <QAbstractTableModel>

namespace numsieve {
class TChipStream;
}

namespace numsieve::gui {

inline constexpr int kResultPageSize = 1000;

class TResultModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TResultModel(QObject* parent = nullptr);
    // Page (1-based) of the store; an empty store shows one empty row.
    void ShowPage(const TChipStream& store, int page);
    void ShowEmpty();
    int Page() const { return page_; }
    // Record number (from 0) of a grid row; -1 for the empty row.
    long long RecordOf(int row) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    TArrBinChipF records_;
    long long first_ = 0;
    int page_ = 1;
};

} // namespace numsieve::gui
