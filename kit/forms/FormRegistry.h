#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <stdexcept>

// What the client knows of each form and frame class by its name: the class
// name is the key of rights, settings groups, help topics, export profiles,
// refreshes by class and the navigation window's class table (which the
// database stores), so nothing looks a class up in a chain of ifs.
//
// Each subsystem registers its forms in its Register.cpp, in one function
// that the program calls at start:
//   void RegisterRefbookForms(FormRegistry &forms)
//   {
//       forms.add(FormInfo::of<TfmMeasures>("TfmMeasures", 2));
//       forms.add(FormInfo::of<TfrmEditMeasure>("TfrmEditMeasure"));
//   }
// The navigation window makes its frames with create<TdnBaseFrame>(name),
// and a frame names its edit dialog with dialogClassOf (DialogOpener.h).
struct FormInfo
{
    using Factory = std::function<std::unique_ptr<QWidget>()>;

    QString className;
    // Makes the form without an owner.
    Factory create;
    // The class name the user's rights are kept under; the form's own when empty.
    QString rightsClass;
    // The kind of a list frame (its FrameKind); 0 for the other forms.
    int frameKind = 0;
    // Where the form's caption is in the language texts.
    QString captionSection;
    QString captionKey;

    QString RightsClass() const { return rightsClass.isEmpty() ? className : rightsClass; }
    // The caption in the interface language; empty without a caption key.
    QString Caption() const;

    template<typename Form>
    static FormInfo of(const QString &className, int frameKind = 0)
    {
        return FormInfo{className, [] { return std::make_unique<Form>(); }, {}, frameKind, {}, {}};
    }
};

class FormRegistry
{
public:
    // Throws std::logic_error for a class without a name or factory, or one
    // registered already.
    void add(FormInfo info);
    // Nothing for a class that is not registered.
    const FormInfo *find(const QString &className) const;
    // Throws std::out_of_range for a class that is not registered.
    const FormInfo &info(const QString &className) const;
    QStringList classNames() const;

    // A new form of the class, without an owner. Throws std::out_of_range for a
    // class that is not registered and std::logic_error for one that is not a `Form`.
    template<typename Form>
    std::unique_ptr<Form> create(const QString &className) const
    {
        std::unique_ptr<QWidget> form = info(className).create();
        auto *typed = qobject_cast<Form *>(form.get());
        if (!typed) {
            throw std::logic_error(QStringLiteral("the form class %1 is not a %2")
                                       .arg(className, QLatin1StringView(Form::staticMetaObject.className()))
                                       .toStdString());
        }
        form.release();
        return std::unique_ptr<Form>(typed);
    }

private:
    QHash<QString, FormInfo> m_forms;
};

// The program's registry.
FormRegistry &Forms();
