#pragma once

#include <QDir>
#include <QFile>
#include <QString>
#include <QTextStream>

class QWidget;

// What the walk leaves in its output folder: a picture of each window the
// user saw, numbered in walk order and named after its step
// ("007-sale-dialog.png"), and the figures the user read, step by step, in
// figures.txt. Two walks are compared file by file, so nothing that changes
// from run to run (times, ports, paths) may go into either.
class WalkRecord
{
public:
    // Creates the folder when missing and empties what a walk left there.
    explicit WalkRecord(const QString &folder);

    void beginStep(const QString &step);
    const QString &step() const { return m_step; }

    // A picture of `window` as it is painted now.
    void picture(QWidget &window, const QString &what);
    // One line of figures under the current step.
    void figure(const QString &line);

private:
    void clearFolder();

    QDir m_folder;
    QFile m_figuresFile;
    QTextStream m_figures;
    QString m_step;
    int m_pictures = 0;
};
