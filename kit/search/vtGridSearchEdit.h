#pragma once

#include "kit/search/vtSearchEdit.h"

#include <QAbstractItemView>
#include <QPersistentModelIndex>
#include <QPointer>


// A search in the rows a grid of the form already shows (a grid of the kit,
// whose columns name their fields), without the server: the typed text finds the next or
// previous row whose search column matches it, and that row becomes the
// grid's current one.
class TvtGridSearchEdit : public TvtSearchEdit
{
    Q_OBJECT
public:
    explicit TvtGridSearchEdit(QWidget *parent = nullptr);

    QAbstractItemView *Grid() const { return m_grid; }
    void setGrid(QAbstractItemView *grid) { m_grid = grid; }

    int GetID() const override { return -1; }
    void DoSearch(bool forward) override;
    void SetCaptions() override;

protected:
    bool EditorKeyPress(QKeyEvent *event) override;

private:
    QModelIndex findRow(const QString &text, bool forward) const;

    QPointer<QAbstractItemView> m_grid;
    QPersistentModelIndex m_lastFound;
};
