#pragma once

#include "core/data/dnClientDataSet.h"
#include "kit/search/dnDataSource.h"
#include "platform/data/TMemoryDataSet.h"

#include <QFrame>

class DataSetTableModel;
class ParentLinkTreeModel;
class QAction;
class QLabel;
class QStackedWidget;
class QTableView;
class QTreeView;
class TdnGradientPanel;
class TdnSpeedButton;

// A picker that floats over its owner form as a sizeable child window: the
// rows of one provider as a tree (by id and pid) or as a list. A double click
// on a row of a pickable type tells the owner with WMTreeSelect; the selector
// stays open for further picks. Every showing reads the rows again.
class TfmTreeSelector : public QFrame
{
    Q_OBJECT
public:
    // The provider's rows carry these integer fields.
    static inline const QString IdField = QStringLiteral("id");
    static inline const QString ParentField = QStringLiteral("pid");
    static inline const QString TypeField = QStringLiteral("type");

    explicit TfmTreeSelector(TdnSocketConnection &connection, QWidget *parent = nullptr);
    ~TfmTreeSelector() override;

    // Also fetches the provider's parameters and macros from the server.
    void SetProviderName(const QString &providerName);
    // The owner fills them before ShowSelector.
    TParams &GetParams() { return cdsMain.params(); }
    void SetTreeMode(bool tree);
    bool isTreeMode() const;
    // A new context starts without columns and pickable types.
    void SetContextID(int id);
    void AddSelectableType(int typeValue);
    void AddColumn(const QString &fieldName, const QString &caption, int width, bool visible);
    void ShowSelector(QWidget *owner, const QString &sortFields, bool descending);

    TdnClientDataSet cdsMain;
    TMemoryDataSet mdMain;
    TdnDataSource srcMain;

signals:
    // A row of a pickable type was double-clicked; `recNo` is mdMain's
    // current record number, on that row.
    void WMTreeSelect(int recNo);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // The title bar shows the window title.
    void changeEvent(QEvent *event) override;

private:
    struct Column
    {
        QString fieldName;
        QString caption;
        int width = 0;
        bool visible = true;
    };

    void buildParts();
    QWidget *buildTitleBar();
    void btnTBCloseClick();
    void loadRows(const QString &sortFields, bool descending);
    void applyColumns();
    int columnsWidth() const;
    QSize sizeWithin(const QSize &ownerSize) const;
    void rowDoubleClicked();

    QList<Column> m_columns;
    QList<int> m_selectableTypes;
    int m_contextId = 0;
    QPoint m_dragStart;

    TdnGradientPanel *panTitleBar = nullptr;
    TdnSpeedButton *btnTBClose = nullptr;
    QLabel *lHint = nullptr;
    QStackedWidget *pcMain = nullptr;
    QWidget *tsTree = nullptr;
    QWidget *tsList = nullptr;
    QTreeView *Tree = nullptr;
    QTableView *List = nullptr;
    QAction *aClose = nullptr;
    ParentLinkTreeModel *m_treeModel = nullptr;
    DataSetTableModel *m_listModel = nullptr;
};
