#pragma once

#include "catalog/card/pages/BundleComposition.h"

#include <QTreeWidget>
#include <QWidget>

class QGroupBox;
class QPushButton;
class TdnSocketConnection;
class TfmTreeSelector;

// The components tree of the bundle page: the goods under one root, the
// services under another. A component is dragged only within its own kind,
// onto another component or onto its kind's root.
class BundleTree : public QTreeWidget
{
    Q_OBJECT
public:
    explicit BundleTree(QWidget *parent = nullptr);

    // The component a tree item shows; -1 for a root.
    static int componentIndexOf(const QTreeWidgetItem *item);

signals:
    // Component `from` was dropped onto component `onto` (-1: onto its root).
    void componentDropped(int from, int onto);

protected:
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    bool acceptsDropOn(const QTreeWidgetItem *target) const;
};

// The bundle page of the goods card: what a bundle is made of, goods and
// services with their quantities, in an order the user sets by dragging.
class BundlePage : public QWidget
{
    Q_OBJECT
public:
    explicit BundlePage(QWidget *parent = nullptr);
    ~BundlePage() override;

    QGroupBox *gbBundle;
    BundleTree *tvBundles;
    QPushButton *btnBundleAdd;
    QPushButton *btnBundleEdit;
    QPushButton *btnBundleDel;

    void SetCaptions(const QString &section);
    void setConnection(TdnSocketConnection *connection) { m_connection = connection; }
    void setCanModify(bool canModify);

    const BundleComposition &composition() const { return m_composition; }
    void load(TdnSocketConnection &connection, int bundleid);
    void clear();
    // Writes the components of `bundleid` again, in the order shown, inside the
    // card's transaction; a new bundle has none stored to drop.
    void save(TdnSocketConnection &connection, int bundleid, bool isNew) const;

    // The picker over the card, made on first use and kept while the card lives.
    void aBundleAddExecute();
    void aBundleDelExecute();
    // The picker's row `recNo` was chosen.
    void WMTreeSelect(int recNo);
    // Closes the picker; the card's save does it first.
    void closePicker();
    TfmTreeSelector *picker() const { return m_picker; }

signals:
    void modified();

private:
    void showComposition(int currentIndex = -1);
    void quantityEdited(QTreeWidgetItem *item, int column);
    void componentDropped(int from, int onto);
    void createPicker();

    QString m_section;
    BundleComposition m_composition;
    TdnSocketConnection *m_connection = nullptr;
    TfmTreeSelector *m_picker = nullptr;
    QTreeWidgetItem *m_goodsRoot = nullptr;
    QTreeWidgetItem *m_servicesRoot = nullptr;
    bool m_canModify = true;
    bool m_showing = false;
};
