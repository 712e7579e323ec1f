#pragma once
// Labels for texts that come from a document. They are always plain text:
// a text that looks like HTML must not be rendered (it could pull in images
// or files), only shown.

#include <QFormLayout>
#include <QLabel>
#include <QString>

namespace fluxport::app {

inline QLabel* plainLabel(const QString& text, QWidget* parent = nullptr)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setWordWrap(true);
    label->setText(text);
    return label;
}

// A form row "caption: value" whose value label is plain text; returns it.
inline QLabel* addPlainRow(QFormLayout& form, const QString& caption, const QString& value)
{
    auto* captionLabel = new QLabel;
    captionLabel->setTextFormat(Qt::PlainText); // captions may be element names of the document
    captionLabel->setText(caption + u':');
    QLabel* label = plainLabel(value);
    form.addRow(captionLabel, label);
    return label;
}

} // namespace fluxport::app
