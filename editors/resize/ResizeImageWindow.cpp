/*
 * Asks for a new size for sourceImage and passes both to the m_resize callback. showWindow()
 * resets the dialog for the picture at hand, and resizePressed(), reached from the button or
 * Return in either field, checks the numbers in steps. A failed check shows a message and leaves
 * the dialog open to try again; success closes it. Closing only hides the window, since it isn't
 * set to delete itself, so the same object can be shown again.
 */
#include "editors/resize/ResizeImageWindow.h"

#include "editors/resize/IntegerFieldValidator.h"
#include "foundation/controls/WindowCloseKeys.h"
#include "foundation/utilities/ImageHelpers.h"
#include "foundation/utilities/WindowPlacement.h"

#include <QFormLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kPreviewWidth = 260;
constexpr int kPreviewHeight = 180;

} // namespace

ResizeImageWindow::ResizeImageWindow(Resize resize, QWidget* parent)
    : QWidget(parent, Qt::Window), m_resize(std::move(resize)), m_imageView(new QLabel(this)),
      m_sizeLabel(new QLabel(this)), m_width(new QLineEdit(this)), m_height(new QLineEdit(this)),
      m_button(new QPushButton(QStringLiteral("Resize"), this)), m_problem(new QLabel(this))
{
    setObjectName(QStringLiteral("ResizeImageWindow"));
    setWindowTitle(QStringLiteral("Resize Image"));
    closeOnKeys(this, ClosingKeys::CtrlWAndEscape);
    m_imageView->setObjectName(QStringLiteral("sourceImageView"));
    m_imageView->setAlignment(Qt::AlignCenter);
    m_imageView->setFixedSize(kPreviewWidth, kPreviewHeight);
    m_imageView->setFrameShape(QFrame::StyledPanel);
    m_sizeLabel->setObjectName(QStringLiteral("sourceImageSizeLabel"));
    m_sizeLabel->setAlignment(Qt::AlignCenter);
    m_width->setObjectName(QStringLiteral("widthTextField"));
    m_height->setObjectName(QStringLiteral("heightTextField"));
    // One check serves both fields.
    auto* validator = new IntegerFieldValidator(this);
    m_width->setValidator(validator);
    m_height->setValidator(validator);
    m_width->setPlaceholderText(QStringLiteral("Width"));
    m_height->setPlaceholderText(QStringLiteral("Height"));
    m_problem->setObjectName(QStringLiteral("problemLabel"));
    m_problem->setWordWrap(true);
    m_problem->setStyleSheet(QStringLiteral("color: #c0392b;"));
    m_problem->hide();
    m_button->setDefault(true);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Width (pixels):"), m_width);
    form->addRow(QStringLiteral("Height (pixels):"), m_height);
    auto* layout = new QVBoxLayout(this);
    // The window always takes what its rows need, so that a message grows it
    // instead of squeezing the preview and the size.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(m_imageView, 0, Qt::AlignHCenter);
    layout->addWidget(m_sizeLabel);
    layout->addLayout(form);
    layout->addWidget(m_problem);
    layout->addWidget(m_button, 0, Qt::AlignRight);

    connect(m_button, &QPushButton::clicked, this, &ResizeImageWindow::resizePressed);
    // The default button answers Return only inside a QDialog, which this isn't, so the fields
    // pass Return on themselves.
    connect(m_width, &QLineEdit::returnPressed, this, &ResizeImageWindow::resizePressed);
    connect(m_height, &QLineEdit::returnPressed, this, &ResizeImageWindow::resizePressed);
}

void ResizeImageWindow::showWindow()
{
    // Bounding by the picture's own size keeps a small one from being enlarged: 100 by 50 stays
    // so, while 2600 by 900 becomes 260 by 90.
    m_imageView->setPixmap(QPixmap::fromImage(
        sourceImage.isNull()
            ? QImage()
            : sourceImage.scaled(QSize(kPreviewWidth, kPreviewHeight).boundedTo(sourceImage.size()),
                                 Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    m_width->clear();
    m_height->clear();
    m_problem->clear();
    m_problem->hide();
    m_sizeLabel->setText(
        QStringLiteral("%1 * %2").arg(sourceImage.width()).arg(sourceImage.height()));
    // Sized before it is centred, so that the place is worked out from the final size.
    adjustSize();
    centerOnScreen(this);
    show();
    raise();
    activateWindow();
    m_width->setFocus(Qt::OtherFocusReason);
}

void ResizeImageWindow::resizePressed()
{
    if (m_width->text().isEmpty() || m_height->text().isEmpty())
        return;
    // Five characters allow -9999 to 99999, which fits an int; text that is no number would give 0
    // and fail the check below.
    const int width = m_width->text().toInt();
    const int height = m_height->text().toInt();
    auto tell = [this](QLatin1StringView problem) {
        // Printing data() with %s needs a terminating null, which the view doesn't promise but the
        // string literals behind these constants have.
        qWarning("Resize Image: %s", problem.data());
        m_problem->setText(QString(problem));
        m_problem->show();
    };
    // A picture of no pixels or of negative size can't be made.
    if (width < 1 || height < 1) {
        tell(kTooSmall);
        return;
    }
    if (!isWithinMadeImageBound(width, height)) {
        tell(kTooLarge);
        return;
    }
    // Tested left to right, so the callback runs only when it is set and there is a picture; each
    // of the three failures gives the same message.
    if (!m_resize || sourceImage.isNull() || !m_resize(sourceImage, QSizeF(width, height))) {
        tell(kNotWritten);
        return;
    }
    m_problem->hide();
    close();
}
