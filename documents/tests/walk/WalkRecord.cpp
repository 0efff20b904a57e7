/*
 * Writes the walk's output: numbered window pictures and a running text of figures, both tied to
 * the current step. The constructor prepares the folder and must succeed before anything is
 * recorded.
 */
#include "documents/tests/walk/WalkRecord.h"

#include <QPixmap>
#include <QWidget>
#include <stdexcept>

namespace {

const QString FiguresFileName = QStringLiteral("figures.txt");

} // namespace

// Old output is cleared before the new figures file is opened, as clearing would otherwise remove
// the file in use. A folder or file that cannot be made ends in an exception.
WalkRecord::WalkRecord(const QString &folder) : m_folder(folder)
{
    if (!m_folder.mkpath(QStringLiteral(".")))
        throw std::runtime_error(("cannot make the output folder " + folder).toStdString());
    clearFolder();
    m_figuresFile.setFileName(m_folder.filePath(FiguresFileName));
    if (!m_figuresFile.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        throw std::runtime_error(("cannot write " + m_figuresFile.fileName()).toStdString());
    m_figures.setDevice(&m_figuresFile);
}

// A picture left by an earlier walk with more steps would be compared as if
// this walk had shown it.
void WalkRecord::clearFolder()
{
    for (const QString &name : m_folder.entryList({QStringLiteral("*.png"), FiguresFileName}, QDir::Files))
        m_folder.remove(name);
}

void WalkRecord::beginStep(const QString &step)
{
    m_step = step;
    m_figures << "\n== " << step << '\n';
    // Flushed after each write, so the figures up to that point are on disk if the walk breaks
    // off.
    m_figures.flush();
}

void WalkRecord::picture(QWidget &window, const QString &what)
{
    // The counter runs on across steps and is padded to three digits, so sorting by name keeps the
    // walk's order.
    const QString name = QStringLiteral("%1-%2-%3.png").arg(++m_pictures, 3, 10, QLatin1Char('0')).arg(m_step, what);
    if (!window.grab().save(m_folder.filePath(name)))
        throw std::runtime_error(("cannot write the picture " + name).toStdString());
    m_figures << "[picture " << name << "]\n";
    m_figures.flush();
}

void WalkRecord::figure(const QString &line)
{
    m_figures << line << '\n';
    m_figures.flush();
}
