#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>

class QComboBox;

// Lets a user choose an item of a closed, non-editable combo box by typing
// the start of its text, blanks included ("United States"): the keys typed in
// quick succession make one text, and the first item that begins with it, in
// any letter case, becomes current as if picked from the list. A blank that
// starts nothing still opens the list. The combo box owns it.
class TypeAheadSearch : public QObject
{
public:
    explicit TypeAheadSearch(QComboBox *combo);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool typed(const QString &text);

    QComboBox *m_combo;
    QString m_typed;
    QElapsedTimer m_lastKey;
};
