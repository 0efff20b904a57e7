/*
 * Turns a template's bands into positioned items on pages and hands them back as a PreparedReport.
 * Bands are first sorted by role into PageBands; a band to be printed becomes a BandInstance, a
 * list of items with a height, which can be split in two. The engine is itself the EvalContext, so
 * expressions read fields, variables and aggregates from the same state that the layout moves
 * forward. The order of moving rows, accumulating and printing therefore decides which values a
 * printed text shows.
 */
#pragma once

#include "platform/report/Report.h"
#include "platform/report/TextMetrics.h"

#include <QHash>
#include <map>
#include <memory>
#include <vector>

namespace report {

class Cursor;

// Lays a report's template out into pages: one run of Report::prepare.
class LayoutEngine : public EvalContext
{
public:
    LayoutEngine(Report &report, const ProgressHook &progress);
    // Defined out of line because Cursor is only forward-declared here, and the unique_ptrs in
    // m_cursors need the complete type to delete it.
    ~LayoutEngine() override;

    PreparedReport run();

    QVariant fieldValue(const QString &dataset, const QString &field) override;
    QVariant variableValue(const QString &name) override;
    QVariant aggregateValue(const ExprNode &call) override;
    const QLocale &locale() const override { return m_report.m_locale; }

private:
    // The bands of one template page, sorted by their roles.
    struct PageBands
    {
        // These band pointers are not owned. They stay good only while the template's bands stay
        // where they are in memory.
        const Band *pageHeader = nullptr;
        const Band *pageFooter = nullptr;
        const Band *title = nullptr;
        const Band *summary = nullptr;
        const Band *columnHeader = nullptr;
        const Band *columnFooter = nullptr;
        std::vector<const Band *> masters;
        std::vector<const Band *> crosses;
        QHash<QString, const Band *> headers;   // by data band
        QHash<QString, const Band *> footers;   // by data band
        QHash<QString, std::vector<const Band *>> groups; // by data band, outermost first
        QHash<QString, const Band *> groupFooters;        // by group header
        QHash<QString, std::vector<const Band *>> details; // by master
        QHash<QString, std::vector<const Band *>> children; // by parent
    };
    struct BandLinks
    {
        std::vector<const Band *> children;
        bool hasSubreports = false;
    };

    // The running state of one aggregate call. Sum, count, min and max are kept side by side, so
    // an average needs no stored rows: values 2, 4 and 9 give 15 / 3 = 5. With a count of 0 there
    // is nothing to divide by.
    struct Accumulator
    {
        const ExprNode *call = nullptr;
        const Band *target = nullptr;
        enum class Reset { Report, Page, Band } reset = Reset::Report;
        const Band *resetBand = nullptr;
        double sum = 0;
        qlonglong count = 0;
        // Invalid until a first value arrives, so that an empty range can be told from a minimum
        // of 0.
        QVariant min;
        QVariant max;
    };

    struct BandInstance
    {
        std::vector<DrawItem> items;
        double height = 0;
    };

    void indexPages();
    void registerAggregates();
    void registerAggregatesOf(const Expression &expression, const Band *owner, const TemplatePage *page);
    const Band *resetBandOf(const Band *owner) const;
    const Band *defaultTarget(const Band *owner, const TemplatePage *page) const;
    // Texts can be completed once the pages exist. A total used elsewhere, say in a visibility
    // condition, can change the layout itself and so has to be known while laying out.
    enum class TotalPagesUse { None, InTextsOnly, Elsewhere };
    TotalPagesUse totalPagesUse() const;
    void fillInTotalPages();

    void runPass();
    void runSection(const TemplatePage &page);
    void runBody(const TemplatePage &page, double offset);
    void runDataBand(const PageBands &bands, const Band &data, double offset);
    void runSubreports(const Band &band, double offset);

    void openPage(bool withTitle);
    void finishPage(bool last);
    void newPage();
    double bodyBottom() const;
    double bandHeightOf(const Band *band) const;

    // Prints a band where the flow stands, breaking pages as needed; answers
    // false when the band is hidden. `top` gets where its last part starts.
    bool emitBand(const Band &band, double offset, double *top = nullptr);
    void emitFixedBand(const Band *band, double top);
    // Answers where the band's last part starts.
    double place(BandInstance instance, const Band &band);
    // Leaves the given instance untouched and answers both parts as new ones.
    std::pair<BandInstance, BandInstance> split(const BandInstance &instance, double at, bool freshPage) const;
    // Takes the instance by rvalue, so the caller must not count on its items afterwards.
    void addItems(BandInstance &&instance, double top);

    BandInstance buildBand(const Band &band, double offset);
    const Band *crossFor(const Band &band) const;
    bool buildObject(const ReportObject &object, double dx, double widthScale, DrawItem &item, double &neededHeight);
    void fillObject(const ReportObject &object, DrawItem &item);
    void runBeforePrint(const ReportObject &object, DrawItem &item, bool &visible);
    void layOutText(DrawItem &item, double &neededHeight, bool stretch, bool wrap);
    ChartData chartOf(const ReportObject &object);
    QImage pictureOf(const ReportObject &object);

    void accumulate(const Band &data);
    void resetAccumulators(Accumulator::Reset reset, const Band *band);
    bool isVisible(const Expression &visible);
    Cursor &cursorNamed(const QString &name);
    Cursor &cursorOf(const Band &band);
    void reportProgress();

    // Held by reference: the report must outlive the engine. Report::prepare keeps to this by
    // running a temporary engine.
    Report &m_report;
    const Template &m_template;
    ProgressHook m_progress;
    TextMetrics m_metrics;
    QHash<const TemplatePage *, PageBands> m_pageBands;
    QHash<const Band *, BandLinks> m_links;
    std::vector<Accumulator> m_accumulators;
    // Holds indexes, not pointers, because m_accumulators may move its elements when it grows.
    QHash<const ExprNode *, size_t> m_accumulatorOf;
    // Each cursor sits in its own allocation, so a Cursor reference stays good while others are
    // added.
    std::map<QString, std::unique_ptr<Cursor>> m_cursors;

    PreparedReport m_result;
    const TemplatePage *m_section = nullptr;
    const PageBands *m_sectionBands = nullptr;
    int m_pageNumber = 0;
    int m_sectionPageNumber = 0;
    int m_totalPages = 0;
    bool m_totalPagesLater = false; // shown as a mark, filled in after the run
    double m_y = 0;
    double m_bodyTop = 0;
    std::vector<const Band *> m_repeatedHeaders;
    std::vector<int> m_lines;
    int m_rowsDone = 0;
    int m_variableDepth = 0;
    QString m_currentObject;
};

} // namespace report
