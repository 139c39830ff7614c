#include "shortcut/ShortcutRecorder.h"

#include <QAction>
#include <QApplication>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QWindow>
#include <algorithm>

#include "shortcut/RecorderKeyRule.h"
#include "shortcut/ShortcutText.h"

namespace spotlark {
namespace {

// A click this close to the field still counts as aimed at it.
constexpr int kClickSlop = 3;

bool isUserFocusReason(Qt::FocusReason reason) {
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

}  // namespace

ShortcutRecorder::ShortcutRecorder(GlobalShortcuts& shortcuts, QString name,
                                   const KeyboardLayout& layout, SystemEvents& events,
                                   MainQueue& queue, QWidget* parent)
    : QLineEdit(parent),
      shortcuts_(shortcuts),
      name_(std::move(name)),
      layout_(layout),
      queue_(queue),
      menuItems_(spotlarkMenuKeyEquivalents()),
      clearAction_(new QAction(style()->standardIcon(QStyle::SP_LineEditClearButton),
                               tr("Clear Shortcut"), this)) {
    // Read-only keeps the insertion point hidden and typing out; keys are ours to interpret.
    setReadOnly(true);
    setContextMenuPolicy(Qt::NoContextMenu);
    setAlignment(Qt::AlignCenter);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleDescription(
        tr("Click, then press the key combination. Backspace clears it, Escape cancels."));
    setToolTip(accessibleDescription());
    addAction(clearAction_, QLineEdit::TrailingPosition);
    // The button Qt makes for the action has only an icon; name it for screen readers.
    for (QObject* button : clearAction_->associatedObjects()) {
        if (button->isWidgetType())
            static_cast<QWidget*>(button)->setAccessibleName(clearAction_->text());
    }
    connect(clearAction_, &QAction::triggered, this, [this] { shortcuts_.clearShortcut(name_); });
    connect(&shortcuts_, &GlobalShortcuts::shortcutChanged, this, [this](const QString& changed) {
        if (changed == name_) refresh();
    });
    // A locker that cannot grab the keyboard cannot lock: the capture gives way to it.
    connect(&events, &SystemEvents::screenLocked, this, &ShortcutRecorder::endCapture);
    connect(&events, &SystemEvents::screensaverStarted, this, &ShortcutRecorder::endCapture);
    // The window's own deactivation is not enough: while the alert is up, the alert is the
    // active window, and another program taking the focus from it changes nothing here.
    connect(qApp, &QGuiApplication::focusWindowChanged, this,
            &ShortcutRecorder::handleFocusWindowChanged);
    refresh();
}

ShortcutRecorder::~ShortcutRecorder() {
    if (idleLimit_) idleLimit_->cancel();
    if (isCapturing_) {
        releaseKeyboard();
        qApp->removeEventFilter(this);
        shortcuts_.setPaused(false);
    }
}

QSize ShortcutRecorder::sizeHint() const {
    QSize size = QLineEdit::sizeHint();
    // Qt sizes a line edit for 17 "x" whatever it holds; the rest of its hint is margins.
    const QFontMetrics metrics = fontMetrics();
    const int margins = size.width() - 17 * metrics.horizontalAdvance(u'x');
    int widest = std::max(metrics.horizontalAdvance(tr("Record Shortcut")),
                          metrics.horizontalAdvance(tr("Press Shortcut")));
    // The clear button joins the shortcut while capturing; room for it is kept all along, so
    // that the field does not change its size when capturing starts.
    const int clearButton = clearAction_->isVisible() ? 0 : size.height();
    widest = std::max(widest, metrics.horizontalAdvance(text()) + clearButton);
    size.setWidth(std::max(size.width(), margins + widest));
    return size;
}

QSize ShortcutRecorder::minimumSizeHint() const {
    return QSize(sizeHint().width(), QLineEdit::minimumSizeHint().height());
}

void ShortcutRecorder::startCapture() {
    if (isCapturing_) return;
    isCapturing_ = true;
    shortcuts_.setPaused(true);
    // Our own keyboard grab outranks every other program's hot-key grab, so a combination
    // another program holds reaches us and can be named as taken instead of vanishing.
    grabKeyboard();
    qApp->installEventFilter(this);
    armIdleLimit();
    refresh();
    emit capturingChanged(true);
}

void ShortcutRecorder::endCapture() {
    if (!isCapturing_) return;
    isCapturing_ = false;
    if (idleLimit_) idleLimit_->cancel();
    idleLimit_.reset();
    releaseKeyboard();
    qApp->removeEventFilter(this);
    shortcuts_.setPaused(false);
    refresh();
    emit capturingChanged(false);
}

void ShortcutRecorder::refresh() {
    const auto value = shortcuts_.shortcut(name_);
    setText(value ? shortcutText(*value, layout_) : QString());
    setPlaceholderText(isCapturing_ ? tr("Press Shortcut") : tr("Record Shortcut"));
    clearAction_->setVisible(isCapturing_ && value.has_value());
    updateGeometry();
}

bool ShortcutRecorder::event(QEvent* event) {
    // While capturing, every combination is for us, including ones bound to actions.
    if (event->type() == QEvent::ShortcutOverride && isCapturing_) {
        event->accept();
        return true;
    }
    return QLineEdit::event(event);
}

bool ShortcutRecorder::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress && isCapturing_ && !alert_) {
        const auto* press = static_cast<QMouseEvent*>(event);
        const QRect area = QRect(mapToGlobal(QPoint(0, 0)), size())
                               .adjusted(-kClickSlop, -kClickSlop, kClickSlop, kClickSlop);
        if (!area.contains(press->globalPosition().toPoint())) endCapture();
    }
    return QLineEdit::eventFilter(watched, event);
}

void ShortcutRecorder::keyPressEvent(QKeyEvent* event) {
    if (isCapturing_) {
        handleCapturedKey(event);
        return;
    }
    switch (event->key()) {
        case Qt::Key_Space:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            startCapture();
            return;
        default:
            event->ignore();
    }
}

void ShortcutRecorder::handleCapturedKey(QKeyEvent* event) {
    event->accept();
    armIdleLimit();
    if (event->isAutoRepeat()) return;
    const RecorderKeyPress press{event->key(), event->nativeScanCode(), event->nativeModifiers()};
    const RecorderKeyDecision decision = decideRecorderKey(press, menuItems_);
    switch (decision.outcome) {
        case RecorderKeyOutcome::Ignore:
            return;
        case RecorderKeyOutcome::EndCapture:
            endCapture();
            focusNextChild();
            return;
        case RecorderKeyOutcome::Clear:
            shortcuts_.clearShortcut(name_);
            return;
        case RecorderKeyOutcome::Cancel:
            endCapture();
            return;
        case RecorderKeyOutcome::Beep:
            QApplication::beep();
            emit beeped();
            return;
        case RecorderKeyOutcome::MenuConflict:
            showMenuConflict(decision.menuItemTitle);
            return;
        case RecorderKeyOutcome::Candidate:
            if (shortcuts_.isTakenElsewhere(decision.value)) {
                showSystemConflict(decision.value);
            } else {
                record(decision.value);
            }
            return;
    }
}

void ShortcutRecorder::record(const ShortcutValue& value) {
    // Stored while the grabs are still down, so ending the capture grabs the new one once.
    shortcuts_.setShortcut(name_, value);
    endCapture();
}

void ShortcutRecorder::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    if (isUserFocusReason(event->reason())) startCapture();
}

void ShortcutRecorder::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // The alert takes the focus for a moment; capturing goes on behind it.
    if (!alert_) endCapture();
}

void ShortcutRecorder::mousePressEvent(QMouseEvent* event) {
    QLineEdit::mousePressEvent(event);
    if (event->button() == Qt::LeftButton) startCapture();
}

void ShortcutRecorder::mouseDoubleClickEvent(QMouseEvent* event) {
    // Qt turns a press into a double click when it follows an earlier press on the same spot
    // (and, seen on X, also after the window was away and came back); either way it asks for
    // capturing, and there is no text to select.
    event->accept();
    if (event->button() == Qt::LeftButton) startCapture();
}

void ShortcutRecorder::changeEvent(QEvent* event) {
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && !isActiveWindow() && !alert_) endCapture();
}

QMessageBox* ShortcutRecorder::makeAlert(const QString& text) {
    // A sheet on the Settings window: modal for that window only.
    auto* box = new QMessageBox(QMessageBox::Warning, tr("Spotlark"), text, QMessageBox::NoButton,
                                window());
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    releaseKeyboard();
    alert_ = box;
    return box;
}

void ShortcutRecorder::showMenuConflict(const QString& menuItemTitle) {
    QMessageBox* box = makeAlert(
        tr("This shortcut cannot be used because the menu item \u201c%1\u201d already uses it.")
            .arg(menuItemTitle));
    box->setDefaultButton(box->addButton(tr("OK"), QMessageBox::AcceptRole));
    connect(box, &QMessageBox::finished, this, &ShortcutRecorder::alertClosed);
    box->open();
}

void ShortcutRecorder::showSystemConflict(const ShortcutValue& value) {
    QMessageBox* box = makeAlert(tr("This shortcut is already used by another program."));
    box->setInformativeText(
        tr("Most programs let you change their keyboard shortcuts in their settings, and your "
           "desktop lets you change its own in its keyboard settings."));
    QPushButton* refuse = box->addButton(tr("OK"), QMessageBox::RejectRole);
    QPushButton* force = box->addButton(tr("Use It Anyway"), QMessageBox::AcceptRole);
    box->setDefaultButton(refuse);
    box->setEscapeButton(refuse);
    connect(box, &QMessageBox::finished, this, [this, box, force, value] {
        const bool isForced = box->clickedButton() == force;
        alertClosed();
        if (isForced) record(value);
    });
    box->open();
}

void ShortcutRecorder::alertClosed() {
    alert_.clear();
    // Back to the field, still capturing.
    activateWindow();
    setFocus(Qt::OtherFocusReason);
    if (isCapturing_) {
        grabKeyboard();
        armIdleLimit();
    }
}

void ShortcutRecorder::armIdleLimit() {
    if (idleLimit_) idleLimit_->cancel();
    idleLimit_ = queue_.schedule(kIdleLimit, [self = QPointer<ShortcutRecorder>(this)] {
        if (self) self->endCapture();
    });
}

void ShortcutRecorder::handleFocusWindowChanged(QWindow* focus) {
    if (!isCapturing_) return;
    const auto isOurs = [focus](const QWidget* widget) {
        return widget && focus && widget->window()->windowHandle() == focus;
    };
    if (!isOurs(this) && !isOurs(alert_.data())) endCapture();
}

}  // namespace spotlark
