/*
 * Keeps a template together with its data bindings and hooks, and starts a layout run over them.
 * Loading or clearing replaces just the template, its file name and the loaded flag; datasets,
 * record counts and hooks stay bound for the next template. Names are lowered on the way in and on
 * lookup, so bindings ignore case.
 */
#include "platform/report/Report.h"

#include "platform/data/TDataSet.h"
#include "platform/report/LayoutEngine.h"
#include "platform/report/ReportError.h"

namespace report {

Report::Report() = default;
Report::~Report() = default;

void Report::loadFromFile(const QString &path)
{
    // Comes first so that a load that throws does not leave the previous template in place.
    clear();
    setTemplate(loadTemplate(path), path);
}

void Report::load(const QByteArray &xml, const QString &fileName)
{
    clear();
    setTemplate(readTemplate(xml, fileName), fileName);
}

void Report::setTemplate(Template report, const QString &fileName)
{
    m_template = std::move(report);
    m_fileName = fileName;
    m_loaded = true;
}

void Report::clear()
{
    m_template = Template();
    m_fileName.clear();
    m_loaded = false;
}

void Report::setMainDataSet(TDataSet *dataSet)
{
    m_mainDataSet = dataSet;
    if (dataSet && !dataSet->objectName().isEmpty())
        bindDataSet(dataSet->objectName(), dataSet);
}

void Report::bindDataSet(const QString &name, TDataSet *dataSet)
{
    // A name is bound either to a dataset or to a record count; the later call wins.
    m_counted.remove(name.toLower());
    m_dataSets.insert(name.toLower(), dataSet);
}

void Report::bindRecordCount(const QString &name, int count)
{
    m_dataSets.remove(name.toLower());
    m_counted.insert(name.toLower(), Counted{std::max(count, 0), 0});
}

int Report::currentRecord(const QString &name) const
{
    // An unknown name gives a default Counted, hence 0.
    return m_counted.value(name.toLower()).current;
}

bool Report::hasBand(const QString &name) const
{
    return m_template.findBand(name) != nullptr;
}

bool Report::setBandDataSet(const QString &band, const QString &dataset)
{
    Band *found = m_template.findBand(band);
    if (!found || (found->kind != BandKind::Data && found->kind != BandKind::Cross))
        return false;
    found->dataset = dataset;
    return true;
}

void Report::setBeforePrint(const QString &objectName, BeforePrintHook hook)
{
    m_beforePrint.insert(objectName.toLower(), std::move(hook));
}

PreparedReport Report::prepare(const ProgressHook &progress)
{
    if (!m_loaded)
        throw ReportError(QStringLiteral("No template is loaded"));
    // Runs before the engine is built, so bindings changed by the hook count for this run.
    if (m_beginDocument)
        m_beginDocument();
    try {
        return LayoutEngine(*this, progress).run();
    } catch (const ExpressionError &error) {
        // Expression errors gain the file name here; other exceptions pass through unchanged.
        throw ReportError(QStringLiteral("%1: %2 (column %3)").arg(m_fileName, error.message()).arg(error.position()));
    }
}

} // namespace report
