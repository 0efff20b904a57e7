#pragma once

#include "platform/report/Expression.h"

#include <QByteArray>
#include <QColor>
#include <QMarginsF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <vector>

namespace report {

// Lengths are millimetres, font sizes points.

enum class BandKind {
    PageHeader,
    PageFooter,
    Title,        // once, at the start
    Summary,      // once, after everything
    ColumnHeader, // under the page header of every page
    ColumnFooter, // above the page footer of every page
    Header,       // before the rows of a data band
    Data,         // once per row of its dataset; a master names it for detail rows
    Footer,       // after the rows of a data band
    GroupHeader,  // when the value of its condition changes between rows
    GroupFooter,  // closes its group header's group
    Child,        // printed right after its parent band
    Cross,        // a vertical strip repeated across for each row of its dataset
};

enum class ObjectKind { Text, Picture, Barcode, CheckBox, Line, Rectangle, RoundRectangle, Subreport, Chart };

enum class ChartKind { Pie, Line };

struct FontSpec
{
    QString family = QStringLiteral("DejaVu Sans");
    double size = 9;
    bool bold = false;
    bool italic = false;
    bool underline = false;

    bool operator==(const FontSpec &) const = default;
};

struct FrameSpec
{
    bool left = false;
    bool top = false;
    bool right = false;
    bool bottom = false;
    double width = 0.2;
    QColor color = Qt::black;

    bool any() const { return left || top || right || bottom; }
    bool operator==(const FrameSpec &) const = default;
};

// One object on a band. The fields that do not belong to its kind keep their
// defaults.
struct ReportObject
{
    ObjectKind kind = ObjectKind::Text;
    QString name;
    QRectF rect;
    Expression visible;     // empty: always printed
    TextTemplate tag;       // free text for the caller's hooks, expressions filled in
    QColor fill;            // invalid: no fill
    FrameSpec frame;
    QColor color = Qt::black; // text, line and chart colour

    // Text
    TextTemplate text;
    FontSpec font;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;
    bool wordWrap = true;
    bool stretch = false;   // grows with its text and with its band
    TextTemplate format;    // display format of the values in the text

    // Picture: bytes of an image from an expression, else the embedded one
    Expression source;
    QByteArray embedded;
    bool keepAspect = true;

    // Barcode (EAN-13) and check box
    Expression code;
    bool showText = true;
    Expression checked;

    // Line, shapes
    double lineWidth = 0.2;
    double radius = 2;

    // Subreport: the page it prints in its place
    QString page;

    // Chart over the rows of a dataset
    ChartKind chartKind = ChartKind::Pie;
    QString dataset;
    Expression label;   // pie: the slice's name
    Expression value;   // pie: slice size; line: y
    Expression date;    // line: x
    Expression series;  // line: name of the series a row belongs to
    bool legend = true;
    QString dateFormat = QStringLiteral("dd.MM.yy");

    bool operator==(const ReportObject &) const = default;
};

struct Band
{
    BandKind kind = BandKind::Data;
    QString name;
    double height = 5;
    QString dataset;        // Data, Cross: the dataset's name; a Data band without one runs over the main dataset
    QString master;         // Data: the data band this one details
    QString data;           // Header, Footer, GroupHeader: the data band they belong to
    QString group;          // GroupFooter: its group header
    QString parent;         // Child: the band it follows
    Expression condition;   // GroupHeader
    Expression visible;     // empty: always printed
    bool keepTogether = false;
    bool startNewPage = false;
    bool repeatOnEveryPage = false; // Header, GroupHeader: again on each new page while their rows go on
    bool printOnFirstPage = true;   // PageHeader
    bool printOnLastPage = true;    // PageFooter
    int columns = 1;                // Data: rows side by side
    double columnGap = 0;
    double left = 0;                // Cross: the strip
    double width = 0;
    QStringList crosses;            // Cross: the bands it repeats in; empty: every data band
    std::vector<ReportObject> objects;

    bool operator==(const Band &) const = default;
};

struct TemplatePage
{
    QString name;
    QString sizeName = QStringLiteral("A4");  // A4, A5, A3, Letter, or "<width>x<height>"
    bool landscape = false;
    QMarginsF margins{10, 10, 10, 10};
    std::vector<Band> bands;

    // The paper in millimetres, turned as the orientation says.
    QSizeF paperSize() const;
    bool operator==(const TemplatePage &) const = default;
};

struct TemplateVariable
{
    QString name;
    Expression expression;

    bool operator==(const TemplateVariable &) const = default;
};

struct Template
{
    QString title;
    std::vector<TemplateVariable> variables;
    std::vector<TemplatePage> pages;

    bool operator==(const Template &) const = default;

    Band *findBand(const QString &name);
    const Band *findBand(const QString &name) const;
    const TemplatePage *findPage(const QString &name) const;
    // Whether some subreport object prints this page in its place.
    bool isSubreportPage(const QString &name) const;
};

// Throws TemplateError naming `fileName` and the line.
Template readTemplate(const QByteArray &xml, const QString &fileName);
Template loadTemplate(const QString &path);
QByteArray writeTemplate(const Template &report);
// Throws TemplateError when the file cannot be written.
void saveTemplate(const Template &report, const QString &path);

} // namespace report
