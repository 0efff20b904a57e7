#pragma once

#include "catalog/stock/actions/DocFromBatches.h"

#include <QObject>
#include <functional>
#include <memory>

class TBaseDlg;
class TfmWMat;

// The stock view's commands that act on the current goods item or the chosen
// batches: its movement history, reservations, card and analogues; new
// documents from batches; the write-off of all stock; ordering up to the
// minimum reserve; the recalculation of remains. Every stock view gets one.
class WMatActions : public QObject
{
    Q_OBJECT
public:
    explicit WMatActions(TfmWMat &frame);

    // Gives every stock view made from now on its commands.
    static void Register();

    // The goods the first four commands are about: the focused analogue while
    // the analogues grid has the focus, else the current main row's.
    int TargetGoods() const;
    // The warehouse of the movement history and of the reservations: the
    // focused warehouse row's while the warehouses grid has the focus, else
    // the frame's warehouse (history) or none (reservations).
    int HistoryWarehouse() const;
    int ReservationWarehouse() const;

private:
    void connectCommands();
    void run(const std::function<void()> &work);
    // `refresh` follows `work` also when work fails.
    static void runThenRefresh(const std::function<void()> &work, const std::function<void()> &refresh);
    void showMatMove();
    void showMatRsv();
    void showMatInfo();
    void showMCList();
    void locateAnalogue(int matID, const QString &name);
    void recalc(bool all);
    void createFromBatches(BatchDocument document);
    QList<ChosenBatchRow> chosenBatches() const;
    void writeOffAll(bool rePosting);
    QList<int> warehousesToWriteOff() const;
    void orderMinRsv();
    int orderWarehouse();
    void order();
    // A new dialog of `className` as a window of the frame.
    std::unique_ptr<TBaseDlg> frameDialog(const QString &className) const;
    void mainRowActivated(bool byEnter);

    TfmWMat &m_frame;
};
