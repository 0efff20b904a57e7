/*
 * Turns a report template and the rows bound to it into prepared pages of positioned draw items.
 * The constructor indexes the bands and sets up one accumulator for each aggregate call. A run
 * then walks the sections, and each data band walks its cursor, building bands, placing them down
 * the page and nesting details, child bands and subreports. Expressions are evaluated against the
 * engine itself, which answers fields, variables and sums from its current state. That state is
 * shared: the flow position, the cursors, the accumulators and the headers to repeat, so rows must
 * be read before their cursor moves on.
 */
#include "platform/report/LayoutEngine.h"

#include "platform/data/DataError.h"
#include "platform/data/TDataSet.h"
#include "platform/report/Ean13.h"
#include "platform/report/ReportError.h"

#include <cmath>

namespace report {

namespace {

// Tolerance for comparing positions and heights that are sums of doubles. A band that is 1e-7 too
// high for the room left still counts as fitting instead of being pushed to the next page.
constexpr double Epsilon = 1e-6;
// Stands for the page count in texts until the count is known.
const QString TotalPagesMark = QStringLiteral("\uE000#\uE000");
// Nested evaluations of template variables allowed before variableValue gives up; the 33rd level
// throws, which ends a variable that refers to itself, directly or through others.
constexpr int MaxVariableDepth = 32;

} // namespace

// Walks the rows of a bound dataset.
class Cursor
{
public:
    virtual ~Cursor() = default;
    virtual void first() = 0;
    virtual void next() = 0;
    virtual bool eof() const = 0;
    virtual QVariant value(const QString &field) const = 0;
    // Puts the cursor back where it stood when called.
    virtual std::function<void()> remember() = 0;
};

namespace {

class DataSetCursor : public Cursor
{
public:
    DataSetCursor(TDataSet *dataSet, QString name) : m_dataSet(dataSet), m_name(std::move(name)) {}

    void first() override
    {
        if (m_dataSet && m_dataSet->isActive())
            m_dataSet->first();
    }
    // Has no check of its own: call it only after eof() has returned false, which also rules out a
    // missing or closed dataset.
    void next() override { m_dataSet->next(); }
    // A missing or closed dataset counts as finished, so a band over it prints nothing. Reading a
    // field from it is an error instead, see value().
    bool eof() const override { return !m_dataSet || !m_dataSet->isActive() || m_dataSet->eof(); }

    QVariant value(const QString &field) const override
    {
        if (!m_dataSet || !m_dataSet->isActive())
            throw ExpressionError(QStringLiteral("Dataset \"%1\" is not open").arg(m_name), 0);
        const TField *found = m_dataSet->findField(field);
        if (!found)
            throw ExpressionError(QStringLiteral("Dataset \"%1\" has no field \"%2\"").arg(m_name, field), 0);
        return found->value();
    }

    std::function<void()> remember() override
    {
        // With no rows there is no position to go back to, so the returned function does nothing.
        if (!m_dataSet || !m_dataSet->isActive() || m_dataSet->isEmpty())
            return [] {};
        const TBookmark bookmark = m_dataSet->bookmark();
        // A bookmark names a row and cannot express standing past the last one, so that state is
        // kept beside it and restored by stepping on once from the bookmarked row.
        const bool atEnd = m_dataSet->eof();
        // The function may be called after the dataset is gone; the guarded pointer then reads as
        // null and the restore is skipped.
        QPointer<TDataSet> dataSet = m_dataSet;
        return [dataSet, bookmark, atEnd] {
            if (!dataSet || !dataSet->bookmarkValid(bookmark))
                return;
            dataSet->gotoBookmark(bookmark);
            if (atEnd)
                dataSet->next();
        };
    }

private:
    QPointer<TDataSet> m_dataSet;
    QString m_name;
};

// Rows without fields; the current row number is what callers read.
class CountedCursor : public Cursor
{
public:
    // Holds a reference to the report's own counter, not a copy, so moving this cursor changes the
    // row number that the report's owner sees.
    CountedCursor(int &current, int count, QString name) : m_current(current), m_count(count), m_name(std::move(name)) {}

    void first() override { m_current = 1; }
    void next() override { ++m_current; }
    // Row numbers run from 1 to the count. Zero means no row is current, so the cursor also reads
    // as finished before first(); with a count of 0, first() sets 1 and 1 > 0 ends the walk at
    // once.
    bool eof() const override { return m_current < 1 || m_current > m_count; }
    QVariant value(const QString &field) const override
    {
        throw ExpressionError(QStringLiteral("Dataset \"%1\" has no field \"%2\"").arg(m_name, field), 0);
    }
    std::function<void()> remember() override
    {
        const int current = m_current;
        // Captures the cursor itself, so the function may be called only while the cursor lives.
        return [this, current] { m_current = current; };
    }

private:
    int &m_current;
    int m_count;
    QString m_name;
};

// Names are matched without regard to case by storing and looking them up in lower case. Each
// lookup in the band maps, hooks and cursors has to pass through here, or a name written "Orders"
// misses the entry "orders".
QString key(const QString &name)
{
    return name.toLower();
}

// Both the registration of aggregates and the search for TotalPages rely on this list. An
// expression field added to ReportObject has to be added here too, or its sums get no accumulator
// and its use of the page count goes unnoticed.
void forEachExpressionOf(const ReportObject &object, const std::function<void(const Expression &)> &visit)
{
    for (const TextTemplate *text : {&object.tag, &object.text, &object.format})
        text->forEachExpression(visit);
    for (const Expression *expression : {&object.visible, &object.source, &object.code, &object.checked, &object.label,
                                         &object.value, &object.date, &object.series})
        visit(*expression);
}

void forEachExpressionOf(const Band &band, const std::function<void(const Expression &)> &visit)
{
    visit(band.condition);
    visit(band.visible);
    for (const ReportObject &object : band.objects)
        forEachExpressionOf(object, visit);
}

} // namespace

LayoutEngine::LayoutEngine(Report &report, const ProgressHook &progress)
    : m_report(report), m_template(report.m_template), m_progress(progress)
{
    // Must come first: registering a sum that names no band looks up the page's first master band
    // in this index.
    indexPages();
    registerAggregates();
}

LayoutEngine::~LayoutEngine() = default;

// Sorts each page's bands by role and by the band they belong to. Bands are kept as pointers into
// the template, here and in the other maps, so the template must not be changed while the engine
// exists.
void LayoutEngine::indexPages()
{
    for (const TemplatePage &page : m_template.pages) {
        PageBands &bands = m_pageBands[&page];
        for (const Band &band : page.bands) {
            switch (band.kind) {
            // A page has one slot for each of these kinds, so a second band of the same kind takes
            // the place of the first.
            case BandKind::PageHeader: bands.pageHeader = &band; break;
            case BandKind::PageFooter: bands.pageFooter = &band; break;
            case BandKind::Title: bands.title = &band; break;
            case BandKind::Summary: bands.summary = &band; break;
            case BandKind::ColumnHeader: bands.columnHeader = &band; break;
            case BandKind::ColumnFooter: bands.columnFooter = &band; break;
            case BandKind::Header: bands.headers.insert(key(band.data), &band); break;
            case BandKind::Footer: bands.footers.insert(key(band.data), &band); break;
            // Template order is nesting order: the first group header of a data band is the
            // outermost group. runDataBand relies on this when it opens and closes groups.
            case BandKind::GroupHeader: bands.groups[key(band.data)].push_back(&band); break;
            case BandKind::GroupFooter: bands.groupFooters.insert(key(band.group), &band); break;
            case BandKind::Child: bands.children[key(band.parent)].push_back(&band); break;
            case BandKind::Cross: bands.crosses.push_back(&band); break;
            case BandKind::Data:
                // A data band without a master starts a run of its own on the page; one with a
                // master is run once for each row of that master.
                if (band.master.isEmpty())
                    bands.masters.push_back(&band);
                else
                    bands.details[key(band.master)].push_back(&band);
                break;
            }
        }
    }
    // Children are linked in a second walk, when the index is complete, because a child band may
    // stand before or after its parent in the template.
    for (const TemplatePage &page : m_template.pages) {
        const PageBands &bands = m_pageBands[&page];
        for (const Band &band : page.bands) {
            BandLinks &links = m_links[&band];
            links.children = bands.children.value(key(band.name));
            links.hasSubreports = std::any_of(band.objects.begin(), band.objects.end(),
                                              [](const ReportObject &object) { return object.kind == ObjectKind::Subreport; });
        }
    }
}

void LayoutEngine::registerAggregates()
{
    const TemplatePage *firstPage = m_template.pages.empty() ? nullptr : &m_template.pages.front();
    // A variable belongs to no band, so its sums fall back to the first data band of the first
    // page.
    for (const TemplateVariable &variable : m_template.variables)
        registerAggregatesOf(variable.expression, nullptr, firstPage);
    for (const TemplatePage &page : m_template.pages)
        for (const Band &band : page.bands)
            forEachExpressionOf(band, [&](const Expression &expression) { registerAggregatesOf(expression, &band, &page); });
}

// Settles two separate things for each aggregate call: the data band whose rows it counts, and the
// moment it restarts. A sum in a group footer, for example, counts the rows of the group's data
// band and restarts each time that group's header opens.
void LayoutEngine::registerAggregatesOf(const Expression &expression, const Band *owner, const TemplatePage *page)
{
    expression.forEachAggregate([&](const ExprNode &call) {
        Accumulator accumulator;
        accumulator.call = &call;
        if (!call.band.isEmpty()) {
            accumulator.target = m_template.findBand(call.band);
            if (!accumulator.target || accumulator.target->kind != BandKind::Data)
                throw ReportError(QStringLiteral("'%1' counts over \"%2\", which is no data band").arg(call.name, call.band));
        } else {
            accumulator.target = defaultTarget(owner, page);
        }
        const Band *resetBand = resetBandOf(owner);
        if (resetBand) {
            accumulator.reset = Accumulator::Reset::Band;
            // The owner's band is resolved here once, so that runDataBand only has to name the
            // band that starts and each sum tied to it is cleared.
            accumulator.resetBand = resetBand;
        } else if (owner && (owner->kind == BandKind::PageHeader || owner->kind == BandKind::PageFooter
                             || owner->kind == BandKind::ColumnHeader || owner->kind == BandKind::ColumnFooter)) {
            accumulator.reset = Accumulator::Reset::Page;
        }
        // The size before the append is the new accumulator's index. The call node's address is
        // the key by which aggregateValue finds it again.
        m_accumulatorOf.insert(&call, m_accumulators.size());
        m_accumulators.push_back(accumulator);
    });
}

// Sums in a group's bands restart with the group; in a data band's header,
// footer and rows with that band's run.
const Band *LayoutEngine::resetBandOf(const Band *owner) const
{
    if (!owner)
        return nullptr;
    switch (owner->kind) {
    case BandKind::GroupHeader:
        return owner;
    case BandKind::GroupFooter:
        // Header and footer of a group share the header band as their key, so one reset at the
        // opening of the group serves the sums in both.
        return m_template.findBand(owner->group);
    case BandKind::Header:
    case BandKind::Footer:
        return m_template.findBand(owner->data);
    case BandKind::Data:
        return owner;
    case BandKind::Child:
        // A child band restarts with whatever its parent restarts with, followed upwards through
        // any chain of children.
        return resetBandOf(m_template.findBand(owner->parent));
    default:
        return nullptr;
    }
}

// Finds the data band for a sum that names none: the one its own band belongs to, and otherwise,
// as for page headers, titles and summaries, the first master band of the page. A page without one
// is an error, since there would be nothing to count.
const Band *LayoutEngine::defaultTarget(const Band *owner, const TemplatePage *page) const
{
    if (owner) {
        switch (owner->kind) {
        case BandKind::GroupHeader:
        case BandKind::Header:
        case BandKind::Footer:
            return m_template.findBand(owner->data);
        case BandKind::GroupFooter:
            return defaultTarget(m_template.findBand(owner->group), page);
        case BandKind::Data:
            return owner;
        case BandKind::Child:
            return defaultTarget(m_template.findBand(owner->parent), page);
        default:
            break;
        }
    }
    if (page) {
        const auto bands = m_pageBands.find(page);
        if (bands != m_pageBands.end() && !bands->masters.empty())
            return bands->masters.front();
    }
    throw ReportError(QStringLiteral("A sum in band \"%1\" has no data band to count over").arg(owner ? owner->name : QString()));
}

// "[TotalPages]" standing alone in a text can be filled in after the run; any
// other use needs the count while laying out.
LayoutEngine::TotalPagesUse LayoutEngine::totalPagesUse() const
{
    const QString name = QStringLiteral("TotalPages");
    int all = 0;
    int bare = 0;
    // Counts expressions, not occurrences. With "[TotalPages]" in one text and a visibility
    // condition that compares Page with TotalPages, all is 2 and bare is 1, so the count is needed
    // during layout.
    const auto count = [&](const Expression &expression) { all += expression.usesVariable(name) ? 1 : 0; };
    for (const TemplateVariable &variable : m_template.variables)
        count(variable.expression);
    for (const TemplatePage &page : m_template.pages) {
        for (const Band &band : page.bands) {
            forEachExpressionOf(band, count);
            for (const ReportObject &object : band.objects)
                object.text.forEachExpression([&](const Expression &expression) { bare += expression.isVariable(name) ? 1 : 0; });
        }
    }
    if (all == 0)
        return TotalPagesUse::None;
    return all == bare ? TotalPagesUse::InTextsOnly : TotalPagesUse::Elsewhere;
}

// Works on lines that are already broken. The mark took part in measuring them, and putting the
// number in does not break them again.
void LayoutEngine::fillInTotalPages()
{
    const QString total = QString::number(m_result.pages.size());
    for (PreparedPage &page : m_result.pages)
        for (DrawItem &item : page.items)
            if (item.kind == ObjectKind::Text)
                for (QString &line : item.lines)
                    line.replace(TotalPagesMark, total);
}

// Lays the report out once, or twice when the page count affects the layout. With TotalPages only
// in texts, a mark is printed and replaced afterwards, which saves the second pass.
PreparedReport LayoutEngine::run()
{
    const TotalPagesUse use = totalPagesUse();
    m_totalPagesLater = use == TotalPagesUse::InTextsOnly;
    runPass();
    if (m_totalPagesLater) {
        fillInTotalPages();
    } else if (use == TotalPagesUse::Elsewhere) {
        // The count changes what is laid out: lay the report out again, knowing it.
        m_totalPages = int(m_result.pages.size());
        runPass();
    }
    // The counters belong to the report and outlive this run; zero puts them back to having no
    // current row.
    for (auto counted = m_report.m_counted.begin(); counted != m_report.m_counted.end(); ++counted)
        counted->current = 0;
    return std::move(m_result);
}

// Clears what an earlier pass left behind, since a run may take two. The cursors are kept, as each
// data band moves its cursor to the first row when it starts.
void LayoutEngine::runPass()
{
    m_result = PreparedReport();
    m_result.title = m_template.title;
    m_pageNumber = 0;
    m_rowsDone = 0;
    m_repeatedHeaders.clear();
    m_lines.clear();
    resetAccumulators(Accumulator::Reset::Report, nullptr);
    // Pages used by subreports are left out here; they are laid out where a Subreport object
    // refers to them.
    for (const TemplatePage &page : m_template.pages)
        if (!m_template.isSubreportPage(page.name))
            runSection(page);
}

void LayoutEngine::runSection(const TemplatePage &page)
{
    // The section has to be set before bodyBottom() and the page functions are used, as they read
    // the paper, margins and fixed bands from it.
    m_section = &page;
    m_sectionBands = &m_pageBands[&page];
    m_sectionPageNumber = 0;
    // Without height for the body no band could be placed. With paper 297, margins of 10, a page
    // header of 150 and a page footer of 130, the body would be 297 - 10 - 130 - 10 - 150 = -3
    // high, and the section is refused.
    if (bodyBottom() - page.margins.top() - bandHeightOf(m_sectionBands->pageHeader)
            - bandHeightOf(m_sectionBands->columnHeader)
        <= Epsilon)
        throw ReportError(QStringLiteral("Page \"%1\" has no room between its header and its footer").arg(page.name));
    openPage(true);
    for (const Band *master : m_sectionBands->masters)
        runDataBand(*m_sectionBands, *master, 0);
    if (m_sectionBands->summary)
        emitBand(*m_sectionBands->summary, 0);
    finishPage(true);
}

// Lays a subreport page into the flow of the section being printed. It opens no page: only the
// title, data bands and summary are used, while paper, margins and page headers stay those of the
// enclosing section. The offset moves the bands to the right, to the subreport object's left edge.
void LayoutEngine::runBody(const TemplatePage &page, double offset)
{
    const PageBands &bands = m_pageBands[&page];
    if (bands.title)
        emitBand(*bands.title, offset);
    for (const Band *master : bands.masters)
        runDataBand(bands, *master, offset);
    if (bands.summary)
        emitBand(*bands.summary, offset);
}

// Prints one run of a data band: its header, then for each row the groups that change, the row
// itself and its detail bands, and at the end the group footers and the footer. Details recurse
// into this method, so a detail band has a complete run for each master row. A cursor without rows
// prints nothing, not even header or footer.
void LayoutEngine::runDataBand(const PageBands &bands, const Band &data, double offset)
{
    Cursor &cursor = cursorOf(data);
    cursor.first();
    if (cursor.eof())
        return;
    resetAccumulators(Accumulator::Reset::Band, &data);
    const Band *header = bands.headers.value(key(data.name));
    const Band *footer = bands.footers.value(key(data.name));
    const std::vector<const Band *> groups = bands.groups.value(key(data.name));
    const std::vector<const Band *> details = bands.details.value(key(data.name));
    if (header) {
        emitBand(*header, offset);
        // Listed only after it has been printed. Were it listed before, a page break caused by the
        // header itself would print it once as a repeated header and again as the band.
        if (header->repeatOnEveryPage)
            m_repeatedHeaders.push_back(header);
    }
    const auto closeGroups = [&](size_t from) {
        // Closes from the innermost group outwards. Testing before the decrement lets the unsigned
        // index reach 0 without wrapping round.
        for (size_t i = groups.size(); i-- > from;) {
            if (const Band *groupFooter = bands.groupFooters.value(key(groups[i]->name)))
                emitBand(*groupFooter, offset);
            // Dropped after the footer, so that a group footer that moves to a new page still
            // finds its group's header repeated above it.
            std::erase(m_repeatedHeaders, groups[i]);
        }
    };
    std::vector<QVariant> groupValues(groups.size());
    // The gaps lie only between columns: paper 210 wide with margins of 10, two columns and a gap
    // of 5 gives (210 - 20 - 5) / 2 = 92.5. The second column then starts 97.5 to the right of the
    // first.
    const double columnWidth = data.columns > 1 ? (m_section->paperSize().width() - m_section->margins.left()
                                                   - m_section->margins.right() - data.columnGap * (data.columns - 1))
                                                      / data.columns
                                                : 0;
    double rowTop = 0;
    int column = 0;
    bool firstRow = true;
    // One row counter for each run in progress. A detail run pushes its own, so "Line" counts the
    // innermost band's rows and the master's number returns when the detail is done.
    m_lines.push_back(0);
    while (!cursor.eof()) {
        ++m_lines.back();
        // Called before anything of the row is evaluated, so values that the hook prepares are
        // seen by the group conditions and the objects.
        if (m_report.m_rowHook)
            m_report.m_rowHook(data.dataset);
        // Index of the outermost group that changes; groups.size() means none does. On the first
        // row it is 0, which opens them all.
        size_t changed = firstRow ? 0 : groups.size();
        for (size_t i = 0; i < groups.size(); ++i) {
            QVariant value;
            try {
                value = groups[i]->condition.evaluate(*this);
            } catch (const ExpressionError &error) {
                throw ReportError(QStringLiteral("Group \"%1\": %2").arg(groups[i]->name, error.message()));
            }
            // Only the outermost change matters, as the groups inside it restart as well. If the
            // values go from (North, Bonn) to (North, Kiel), changed becomes 1: the inner group
            // closes and opens again and the outer one goes on. The loop runs to the end to store
            // the new values of the inner groups too.
            if (changed == groups.size() && value != groupValues[i])
                changed = i;
            groupValues[i] = value;
        }
        if (!firstRow && changed < groups.size()) {
            closeGroups(changed);
            // A new group begins in the first column, even when the last row of columns is not
            // full.
            column = 0;
        }
        for (size_t i = changed; i < groups.size(); ++i) {
            resetAccumulators(Accumulator::Reset::Band, groups[i]);
            emitBand(*groups[i], offset);
            if (groups[i]->repeatOnEveryPage)
                m_repeatedHeaders.push_back(groups[i]);
        }
        if (column == 0) {
            // The first column goes through the normal flow and may break the page; rowTop
            // receives where it ended up, and the next columns are set beside it.
            emitBand(data, offset, &rowTop);
        } else if (isVisible(data.visible)) {
            BandInstance instance = buildBand(data, offset + column * (columnWidth + data.columnGap));
            // The flow continues below the tallest instance in the row of columns, not below the
            // last one.
            m_y = std::max(m_y, rowTop + instance.height);
            addItems(std::move(instance), rowTop);
            // emitBand counts the rows it prints; this row bypasses it and has to be counted here.
            // A row that is not visible is counted in neither branch.
            accumulate(data);
        }
        if (data.columns > 1)
            column = (column + 1) % data.columns;
        for (const Band *detail : details)
            runDataBand(bands, *detail, offset);
        reportProgress();
        cursor.next();
        firstRow = false;
    }
    m_lines.pop_back();
    closeGroups(0);
    if (footer)
        emitBand(*footer, offset);
    // Taken out after the footer, as with the groups: a footer that goes on overleaf still has the
    // header above it.
    if (header)
        std::erase(m_repeatedHeaders, header);
}

void LayoutEngine::runSubreports(const Band &band, double offset)
{
    for (const ReportObject &object : band.objects) {
        if (object.kind != ObjectKind::Subreport || !isVisible(object.visible))
            continue;
        // buildObject skips subreports, so their before-print hook runs here, on an item that
        // carries only the rectangle. The hook can suppress the subreport by hiding it or by
        // setting its height to 0.
        DrawItem probe;
        bool visible = true;
        probe.rect = object.rect;
        runBeforePrint(object, probe, visible);
        if (!visible || probe.rect.height() <= 0)
            continue;
        if (const TemplatePage *page = m_template.findPage(object.page))
            runBody(*page, offset + object.rect.left());
    }
}

// Counts the rows of master and detail bands alike, starting from zero in each pass. A hook that
// returns false ends the run through an exception.
void LayoutEngine::reportProgress()
{
    ++m_rowsDone;
    if (m_progress && !m_progress(m_rowsDone))
        throw ReportCancelled();
}

double LayoutEngine::bandHeightOf(const Band *band) const
{
    return band ? band->height : 0;
}

// The lowest position that bands in the flow may reach. The design heights of both footers are
// kept free even on a page where a footer is not printed, so the body has the same lower edge
// throughout the section.
double LayoutEngine::bodyBottom() const
{
    return m_section->paperSize().height() - m_section->margins.bottom() - bandHeightOf(m_sectionBands->pageFooter)
           - bandHeightOf(m_sectionBands->columnFooter);
}

void LayoutEngine::openPage(bool withTitle)
{
    // Use this reference only before further bands are emitted: a title that runs over appends
    // pages, which can move the stored ones.
    PreparedPage &page = m_result.pages.emplace_back();
    page.paperSize = m_section->paperSize();
    ++m_pageNumber;
    ++m_sectionPageNumber;
    // Page sums restart here, after finishPage has printed the previous page's footers with them.
    resetAccumulators(Accumulator::Reset::Page, nullptr);
    m_y = m_section->margins.top();
    const Band *pageHeader = m_sectionBands->pageHeader;
    if (pageHeader && (m_sectionPageNumber > 1 || pageHeader->printOnFirstPage) && isVisible(pageHeader->visible)) {
        emitFixedBand(pageHeader, m_y);
        m_y += pageHeader->height;
    }
    m_bodyTop = m_y; // a title may fill the page as a band on a fresh page does
    if (withTitle && m_sectionBands->title) {
        // A higher page count afterwards means the title broke the page. newPage then came back
        // into openPage without the title and set up the column header and m_bodyTop for the page
        // that is now last.
        const size_t pages = m_result.pages.size();
        emitBand(*m_sectionBands->title, 0);
        if (m_result.pages.size() != pages)
            return; // the title ran over: its last page has its headers already
    }
    for (const Band *header : {m_sectionBands->columnHeader}) {
        if (header && isVisible(header->visible)) {
            emitFixedBand(header, m_y);
            m_y += header->height;
        }
    }
    // Repeated headers come in the order they were opened, outer before inner. They are put on the
    // page directly and not through place(), which could ask for a new page while this one is
    // still being opened.
    for (const Band *header : std::vector<const Band *>(m_repeatedHeaders)) {
        BandInstance instance = buildBand(*header, 0);
        const double top = m_y;
        m_y += instance.height;
        addItems(std::move(instance), top);
    }
    // From here on, a flow position equal to m_bodyTop means that nothing but headers is on the
    // page; emitBand and place test for this.
    m_bodyTop = m_y;
}

// Sets the footers upwards from the bottom margin. With paper 297 high, a margin of 10, a page
// footer of 15 and a column footer of 8, the page footer starts at 272 and the column footer at
// 264. The page footer's height is left free below the column footer even if it is not printed.
void LayoutEngine::finishPage(bool last)
{
    const double bottom = m_section->paperSize().height() - m_section->margins.bottom();
    const Band *pageFooter = m_sectionBands->pageFooter;
    const Band *columnFooter = m_sectionBands->columnFooter;
    if (columnFooter && isVisible(columnFooter->visible))
        emitFixedBand(columnFooter, bottom - bandHeightOf(pageFooter) - columnFooter->height);
    if (pageFooter && (!last || pageFooter->printOnLastPage) && isVisible(pageFooter->visible))
        emitFixedBand(pageFooter, bottom - pageFooter->height);
}

void LayoutEngine::newPage()
{
    // The old page must be finished first: its footers may show page sums, which opening the next
    // page clears, and they have to land on the page that is still last.
    finishPage(false);
    openPage(false);
}

void LayoutEngine::emitFixedBand(const Band *band, double top)
{
    addItems(buildBand(*band, 0), top);
}

// Prints a band with what hangs on it. A band that is not visible takes its subreports and child
// bands with it, and a data row hidden this way is not counted in sums. If top is given, it
// receives the position on the page where the band, or the last part of a cut one, was placed.
bool LayoutEngine::emitBand(const Band &band, double offset, double *top)
{
    if (!isVisible(band.visible))
        return false;
    // Ignored while the page holds only its headers; otherwise a band at the top of the body would
    // leave an empty page behind.
    if (band.startNewPage && m_y > m_bodyTop + Epsilon)
        newPage();
    const double placedTop = place(buildBand(band, offset), band);
    if (top)
        *top = placedTop;
    // Counted after placing. If placing breaks the page, the footer of the page just finished does
    // not include this row, and the page sums cleared for the new page do.
    if (band.kind == BandKind::Data)
        accumulate(band);
    // A subreport's rows belong to its band; a child band follows the whole.
    const BandLinks &links = m_links[&band];
    if (links.hasSubreports)
        runSubreports(band, offset);
    for (const Band *child : links.children)
        emitBand(*child, offset);
    return true;
}

// A band that fits goes where the flow stands. One that does not moves to the
// next page when it fits there and should stay whole, or when not even its
// design height fits here; otherwise it is cut, and its rest goes on overleaf.
double LayoutEngine::place(BandInstance instance, const Band &band)
{
    // Each turn puts the whole band down, moves to a new page and measures again, or cuts off a
    // part and carries on with the rest.
    for (;;) {
        const double room = bodyBottom() - m_y;
        if (instance.height <= room + Epsilon) {
            const double top = m_y;
            addItems(std::move(instance), top);
            // The height is still valid here, as addItems moves only the draw items out of the
            // instance.
            m_y += instance.height;
            return top;
        }
        const bool freshPage = m_y <= m_bodyTop + Epsilon;
        const double fullRoom = bodyBottom() - m_bodyTop;
        // Take a band of 50 with a design height of 20 and 30 left on the page. If it is to stay
        // whole and a page body holds 50, it moves on; if not, 30 is no less than 20, so it is cut
        // at 30. With only 15 left it moves in either case.
        if (!freshPage && ((band.keepTogether && instance.height <= fullRoom + Epsilon) || room < band.height)) {
            newPage();
            continue;
        }
        auto [first, rest] = split(instance, room, freshPage);
        addItems(std::move(first), m_y);
        newPage();
        // Headers repeated on the new page can use up its body although the section passed its
        // check at the start, and then there is no room for the rest of the band.
        if (bodyBottom() - m_y <= Epsilon)
            throw ReportError(QStringLiteral("Page \"%1\" has no room for band \"%2\"").arg(m_section->name, band.name));
        instance = std::move(rest);
    }
}

// On a fresh page whatever cannot be cut stays here, overrunning the page,
// since the next page would have no more room for it.
std::pair<LayoutEngine::BandInstance, LayoutEngine::BandInstance> LayoutEngine::split(const BandInstance &instance,
                                                                                      double at, bool freshPage) const
{
    BandInstance first;
    BandInstance rest;
    first.height = at;
    rest.height = instance.height - at;
    for (const DrawItem &item : instance.items) {
        // Item positions are still relative to the band's top here, and so is the cut.
        if (item.rect.bottom() <= at + Epsilon) {
            first.items.push_back(item);
            continue;
        }
        DrawItem moved = item;
        // Lies wholly below the cut and keeps its distance from it: a top of 40 with a cut at 30
        // becomes 10 in the rest.
        if (item.rect.top() >= at - Epsilon) {
            moved.rect.translate(0, -at);
            rest.items.push_back(moved);
            continue;
        }
        // Cut across: a text keeps the lines that fit here and the rest starts overleaf.
        const int fitting = item.kind == ObjectKind::Text && item.lineHeight > 0
                                ? int(std::floor((at - item.rect.top() - TextPaddingY) / item.lineHeight + Epsilon))
                                : 0;
        if (freshPage && fitting == 0) {
            first.items.push_back(item);
            continue;
        }
        // With 18 left for lines of height 5, 18 / 5 = 3.6 gives three whole lines. Of eight
        // lines, three stay in a box that ends at the cut and five start at the top of the rest.
        if (fitting > 0 && fitting < item.lines.size()) {
            DrawItem head = item;
            head.lines = item.lines.mid(0, fitting);
            head.rect.setBottom(at);
            first.items.push_back(head);
            moved.lines = item.lines.mid(fitting);
            moved.rect = QRectF(item.rect.left(), 0, item.rect.width(), item.rect.bottom() - at);
            // The box that remains may be lower than the remaining lines need, because the space
            // under the last fitting line is lost and padding is added again.
            moved.rect.setHeight(std::max(moved.rect.height(), moved.lines.size() * item.lineHeight + 2 * TextPaddingY));
        } else {
            moved.rect.moveTop(0);
        }
        // The rest may need more than the height left over from the band: 20 left over is too
        // little for five lines of 5, so it grows to hold the moved item.
        rest.height = std::max(rest.height, moved.rect.bottom());
        rest.items.push_back(moved);
    }
    return {std::move(first), std::move(rest)};
}

// Turns positions within the band into positions on the last page, and empties the instance of its
// items. Horizontal positions already include the margin.
void LayoutEngine::addItems(BandInstance &&instance, double top)
{
    std::vector<DrawItem> &items = m_result.pages.back().items;
    for (DrawItem &item : instance.items) {
        item.rect.translate(0, top);
        items.push_back(std::move(item));
    }
}

// The first cross band that applies wins. One that lists no bands applies to data bands only;
// otherwise the band's name must be in its list.
const Band *LayoutEngine::crossFor(const Band &band) const
{
    for (const Band *cross : m_sectionBands->crosses) {
        const bool applies = cross->crosses.isEmpty() ? band.kind == BandKind::Data
                                                      : cross->crosses.contains(band.name, Qt::CaseInsensitive);
        if (applies)
            return cross;
    }
    return nullptr;
}

// Objects of a band in a cross band's strip are repeated across for each row of
// its dataset, each copy as wide as the column hook says; objects right of the
// strip move along.
LayoutEngine::BandInstance LayoutEngine::buildBand(const Band &band, double offset)
{
    BandInstance instance;
    instance.height = band.height;
    // Items get their final horizontal position here, while their vertical one stays relative to
    // the band until addItems, so a finished band can still be cut or moved to another page.
    const double dx = m_section->margins.left() + offset;
    const Band *cross = band.kind == BandKind::Cross ? nullptr : crossFor(band);
    const auto inStrip = [&](const ReportObject &object) {
        // The left edge alone decides. A strip from 50 with a width of 20 takes objects that start
        // from 50 up to just before 70; one starting at 70 is right of the strip and moves along.
        return cross && object.rect.left() >= cross->left - Epsilon && object.rect.left() < cross->left + cross->width - Epsilon;
    };
    double stripWidth = cross ? cross->width : 0;
    std::vector<std::pair<DrawItem, double>> built; // item and the height its text needs
    std::vector<bool> stretches;
    const auto add = [&](const ReportObject &object, double x, double scale) {
        DrawItem item;
        double needed = 0;
        if (buildObject(object, x, scale, item, needed)) {
            built.emplace_back(std::move(item), needed);
            stretches.push_back(object.stretch && object.kind == ObjectKind::Text);
        }
    };
    if (cross) {
        Cursor &columns = cursorNamed(cross->dataset);
        double x = 0;
        int column = 0;
        for (columns.first(); !columns.eof(); columns.next()) {
            ++column;
            const double width = m_report.m_columnWidth ? m_report.m_columnWidth(cross->name, column, cross->width) : cross->width;
            const double scale = cross->width > 0 ? width / cross->width : 1;
            for (const ReportObject &object : band.objects)
                if (inStrip(object))
                    add(object, dx + x + cross->left - cross->left * scale, scale);
            x += width;
        }
        // The width that the copies really take up. Three columns of 20 in a strip designed 20
        // wide move the objects to its right by 40; with no columns they move left by 20.
        stripWidth = x;
    }
    for (const ReportObject &object : band.objects) {
        if (inStrip(object))
            continue;
        const bool rightOfStrip = cross && object.rect.left() >= cross->left + cross->width - Epsilon;
        add(object, dx + (rightOfStrip ? stripWidth - cross->width : 0), 1);
    }
    double growth = 0;
    // The text that lacks the most height sets the growth for the band and for each stretching
    // text. If one text of 10 needs 16 and another of 8 needs 9, growth is 6 and they become 16
    // and 14 high.
    for (size_t i = 0; i < built.size(); ++i)
        if (stretches[i])
            growth = std::max(growth, built[i].second - built[i].first.rect.height());
    instance.height = band.height + growth;
    for (size_t i = 0; i < built.size(); ++i) {
        if (stretches[i])
            built[i].first.rect.setHeight(built[i].first.rect.height() + growth);
        instance.items.push_back(std::move(built[i].first));
    }
    return instance;
}

// Makes the draw item for one object and returns false if nothing is to be drawn. The order
// matters: visibility is tested before any content is evaluated, and the before-print hook runs
// before the text is broken, so lines are measured with the text, font weight and size it leaves.
// Errors in expressions or data are rethrown with the object's name.
bool LayoutEngine::buildObject(const ReportObject &object, double dx, double widthScale, DrawItem &item, double &neededHeight)
{
    if (object.kind == ObjectKind::Subreport)
        return false;
    m_currentObject = object.name;
    try {
        if (!isVisible(object.visible))
            return false;
        item.kind = object.kind;
        item.name = object.name;
        item.rect = QRectF(dx + object.rect.left() * widthScale, object.rect.top(), object.rect.width() * widthScale,
                           object.rect.height());
        item.fill = object.fill;
        item.frame = object.frame;
        item.color = object.color;
        fillObject(object, item);
        bool visible = true;
        runBeforePrint(object, item, visible);
        if (!visible)
            return false;
        neededHeight = item.rect.height();
        if (item.kind == ObjectKind::Text)
            layOutText(item, neededHeight, object.stretch, object.wordWrap);
    } catch (const ExpressionError &error) {
        throw ReportError(QStringLiteral("Object \"%1\": %2 (column %3)").arg(object.name, error.message()).arg(error.position()));
    } catch (const EDatabaseError &error) {
        throw ReportError(QStringLiteral("Object \"%1\": %2").arg(object.name, error.message()));
    }
    return true;
}

void LayoutEngine::fillObject(const ReportObject &object, DrawItem &item)
{
    switch (object.kind) {
    case ObjectKind::Text: {
        const QString format = object.format.evaluate(*this, QString());
        // The text is held as a single entry until layOutText breaks it, so the hook sees it
        // unbroken.
        item.lines = QStringList{object.text.evaluate(*this, format)};
        item.font = object.font;
        item.alignment = object.alignment;
        break;
    }
    case ObjectKind::Picture:
        item.picture = pictureOf(object);
        item.keepAspect = object.keepAspect;
        break;
    case ObjectKind::Barcode:
        item.code = formatValue(object.code.evaluate(*this), QString(), locale());
        item.showText = object.showText;
        break;
    case ObjectKind::CheckBox:
        item.checked = toBool(object.checked.evaluate(*this));
        break;
    case ObjectKind::Line:
    case ObjectKind::Rectangle:
    case ObjectKind::RoundRectangle:
        item.lineWidth = object.lineWidth;
        item.radius = object.kind == ObjectKind::RoundRectangle ? object.radius : 0;
        break;
    case ObjectKind::Chart:
        item.chart = chartOf(object);
        break;
    case ObjectKind::Subreport:
        break;
    }
}

// Lends the object to the hook registered under its name and copies the result back into the item.
// The tag is there for the hook to read; a change to it or to the name has no effect. Without a
// hook, item and visible stay untouched.
void LayoutEngine::runBeforePrint(const ReportObject &object, DrawItem &item, bool &visible)
{
    if (m_report.m_beforePrint.isEmpty() || object.name.isEmpty())
        return;
    const auto hook = m_report.m_beforePrint.find(key(object.name));
    if (object.name.isEmpty() || hook == m_report.m_beforePrint.end())
        return;
    PrintedObject printed;
    printed.name = object.name;
    printed.tag = object.tag.evaluate(*this, QString());
    printed.text = item.lines.join(u'\n');
    printed.picture = item.picture;
    printed.size = item.rect.size();
    printed.fill = item.fill;
    printed.color = item.color;
    printed.bold = item.font.bold;
    printed.alignment = item.alignment;
    hook.value()(printed);
    visible = printed.visible;
    item.lines = QStringList{printed.text};
    item.picture = printed.picture;
    item.rect.setSize(printed.size);
    item.fill = printed.fill;
    item.color = printed.color;
    item.font.bold = printed.bold;
    item.alignment = printed.alignment;
}

// The text's lines in its width; a text that may not stretch keeps the lines
// its height holds.
void LayoutEngine::layOutText(DrawItem &item, double &neededHeight, bool stretch, bool wrap)
{
    item.lineHeight = m_metrics.lineHeight(item.font);
    // The padding on both sides is taken off the width. Joining first brings the text to one
    // string, whether it comes from the template or from the hook.
    item.lines = m_metrics.breakLines(item.lines.join(u'\n'), item.font, item.rect.width() - 2 * TextPaddingX, wrap);
    neededHeight = item.lines.size() * item.lineHeight + 2 * TextPaddingY;
    if (!stretch && neededHeight > item.rect.height() + Epsilon) {
        // Only whole lines are kept: 14 of inner height with lines of 5 holds two. At least one
        // line stays, even in a box lower than a line.
        const int fitting = std::max(1, int(std::floor((item.rect.height() - 2 * TextPaddingY) / item.lineHeight + Epsilon)));
        item.lines = item.lines.mid(0, fitting);
        // Reporting the box's own height means that this text adds nothing to the band's growth.
        neededHeight = item.rect.height();
    }
}

QImage LayoutEngine::pictureOf(const ReportObject &object)
{
    const QVariant value = object.source.evaluate(*this);
    QImage image;
    if (value.typeId() == QMetaType::QImage)
        image = value.value<QImage>();
    else if (value.typeId() == QMetaType::QByteArray)
        image.loadFromData(value.toByteArray());
    // The picture stored in the template stands in when the source gives no image or its bytes
    // cannot be read as one.
    if (image.isNull() && !object.embedded.isEmpty())
        image.loadFromData(object.embedded);
    return image;
}

ChartData LayoutEngine::chartOf(const ReportObject &object)
{
    ChartData chart;
    chart.kind = object.chartKind;
    chart.legend = object.legend;
    chart.dateFormat = object.dateFormat;
    Cursor &rows = cursorNamed(object.dataset);
    // The chart may read the very dataset whose rows the current band is walking. Its position is
    // restored after the chart's own walk, or the band would go on from the wrong row.
    const std::function<void()> restore = rows.remember();
    for (rows.first(); !rows.eof(); rows.next()) {
        const QVariant value = object.value.evaluate(*this);
        if (value.isNull())
            continue;
        if (chart.kind == ChartKind::Pie) {
            chart.slices.push_back({formatValue(object.label.evaluate(*this), QString(), locale()), toNumber(value)});
            continue;
        }
        const QString seriesName = formatValue(object.series.evaluate(*this), QString(), locale());
        // Series are collected in the order they first appear, so the rows need not be sorted by
        // series.
        auto series = std::find_if(chart.series.begin(), chart.series.end(),
                                   [&](const ChartData::Series &s) { return s.name == seriesName; });
        if (series == chart.series.end())
            series = chart.series.insert(chart.series.end(), ChartData::Series{seriesName, {}});
        const QVariant date = object.date.evaluate(*this);
        // A plain date becomes the start of that day, so dates and times share one axis type.
        const QDateTime when = date.typeId() == QMetaType::QDate ? date.toDate().startOfDay() : date.toDateTime();
        series->points.push_back({when, toNumber(value)});
    }
    restore();
    return chart;
}

// Adds the current row to the sums that count over this band. It has to run before the cursor
// moves on, since the argument is evaluated on the current row.
void LayoutEngine::accumulate(const Band &data)
{
    for (Accumulator &accumulator : m_accumulators) {
        if (accumulator.target != &data)
            continue;
        const ExprNode &call = *accumulator.call;
        // Count takes in each row of the band and evaluates no argument, while the other
        // aggregates skip rows whose value is null.
        if (call.aggregate == AggregateKind::Count) {
            ++accumulator.count;
            continue;
        }
        QVariant value;
        try {
            value = evaluateNode(*call.args.front(), *this);
        } catch (const ExpressionError &error) {
            throw ReportError(QStringLiteral("'%1' over band \"%2\": %3").arg(call.name, data.name, error.message()));
        }
        if (value.isNull())
            continue;
        // Counts only rows with a value, which makes it the divisor for Avg: 10, null and 20 give
        // 30 / 2 = 15.
        ++accumulator.count;
        if (call.aggregate == AggregateKind::Sum || call.aggregate == AggregateKind::Avg)
            accumulator.sum += toNumber(value);
        if (accumulator.min.isNull() || QVariant::compare(value, accumulator.min) == QPartialOrdering::Less)
            accumulator.min = value;
        if (accumulator.max.isNull() || QVariant::compare(value, accumulator.max) == QPartialOrdering::Greater)
            accumulator.max = value;
    }
}

void LayoutEngine::resetAccumulators(Accumulator::Reset reset, const Band *band)
{
    for (Accumulator &accumulator : m_accumulators) {
        const bool all = reset == Accumulator::Reset::Report;
        // Starting a report clears everything. Otherwise kind and band must both match; page sums
        // have no band, which is why openPage passes null.
        if (all || (accumulator.reset == reset && accumulator.resetBand == band)) {
            accumulator.sum = 0;
            accumulator.count = 0;
            accumulator.min = QVariant();
            accumulator.max = QVariant();
        }
    }
}

QVariant LayoutEngine::aggregateValue(const ExprNode &call)
{
    const Accumulator &accumulator = m_accumulators.at(m_accumulatorOf.value(&call));
    switch (call.aggregate) {
    case AggregateKind::Sum:
        return accumulator.sum;
    case AggregateKind::Count:
        return accumulator.count;
    case AggregateKind::Avg:
        // Without any value the average is null rather than a division by zero, whereas a sum over
        // nothing is 0.
        return accumulator.count ? QVariant(accumulator.sum / double(accumulator.count)) : QVariant();
    case AggregateKind::Min:
        return accumulator.min;
    case AggregateKind::Max:
        return accumulator.max;
    }
    return QVariant();
}

bool LayoutEngine::isVisible(const Expression &visible)
{
    return visible.isEmpty() || toBool(visible.evaluate(*this));
}

// Creates a cursor on first use and then hands out the same one, so bands, fields and charts that
// name a dataset share its position. Counted rows take precedence over a dataset of the same name,
// and an empty name stands for the main dataset.
Cursor &LayoutEngine::cursorNamed(const QString &name)
{
    const QString lower = key(name);
    if (const auto found = m_cursors.find(lower); found != m_cursors.end())
        return *found->second;
    std::unique_ptr<Cursor> cursor;
    if (auto counted = m_report.m_counted.find(lower); counted != m_report.m_counted.end())
        cursor = std::make_unique<CountedCursor>(counted->current, counted->count, name);
    else if (auto dataSet = m_report.m_dataSets.find(lower); dataSet != m_report.m_dataSets.end())
        cursor = std::make_unique<DataSetCursor>(dataSet.value(), name);
    else if (lower.isEmpty() && m_report.m_mainDataSet)
        cursor = std::make_unique<DataSetCursor>(m_report.m_mainDataSet, name);
    else
        throw ExpressionError(QStringLiteral("Unknown dataset \"%1\"").arg(name), 0);
    return *m_cursors.emplace(lower, std::move(cursor)).first->second;
}

Cursor &LayoutEngine::cursorOf(const Band &band)
{
    try {
        return cursorNamed(band.dataset);
    } catch (const ExpressionError &) {
        throw ReportError(band.dataset.isEmpty()
                              ? QStringLiteral("Band \"%1\" runs over the main dataset, which is not set").arg(band.name)
                              : QStringLiteral("Band \"%1\" runs over \"%2\", which is not bound").arg(band.name, band.dataset));
    }
}

QVariant LayoutEngine::fieldValue(const QString &dataset, const QString &field)
{
    // Reads from the row on which the shared cursor stands at this moment, which is what ties an
    // object's fields to the row being printed.
    return cursorNamed(dataset).value(field);
}

// Resolves a name in a fixed order: the report's own value callback, the template's variables,
// then the built-in names. A template variable called "Page" therefore hides the built-in one.
// Variables are evaluated afresh on each use, so they follow the current row and sums.
QVariant LayoutEngine::variableValue(const QString &name)
{
    if (m_report.m_values) {
        if (std::optional<QVariant> answered = m_report.m_values(name))
            return *answered;
    }
    for (const TemplateVariable &variable : m_template.variables) {
        if (variable.name.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        if (++m_variableDepth > MaxVariableDepth) {
            m_variableDepth = 0;
            throw ExpressionError(QStringLiteral("Variable \"%1\" refers to itself").arg(name), 0);
        }
        const QVariant value = variable.expression.evaluate(*this);
        --m_variableDepth;
        return value;
    }
    const QString lower = key(name);
    if (lower == u"page")
        return m_pageNumber;
    // While the count is to be filled in later, the mark is returned as text for fillInTotalPages
    // to replace.
    if (lower == u"totalpages")
        return m_totalPagesLater ? QVariant(TotalPagesMark) : QVariant(m_totalPages);
    // Outside any data band's run there is no row, and the number is 0.
    if (lower == u"line")
        return m_lines.empty() ? 0 : m_lines.back();
    throw ExpressionError(QStringLiteral("Unknown name \"%1\"").arg(name), 0);
}

} // namespace report
