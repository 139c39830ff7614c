#pragma once

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QImage>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QSet>
#include <QString>
#include <QTimer>
#include <optional>
#include <vector>

class QDBusServiceWatcher;

namespace spotlark {

// Spotlark's end of the compositor bridge (docs/compositor-bridge.md). It owns Spotlark's bus
// name, finds the plugin by the plugin's bus name, greets it, and keeps the plugin's state
// equal to the state asked of it here: every setter records the whole state and sends it when
// it changed, and a plugin that comes back, or resets itself, gets the whole state again.
// What the plugin sends is checked before anyone sees it. Main thread only.
//
// Positions here are the compositor's: logical units, origin at the layout's top-left corner,
// y down.
class CompositorBridge final : public QObject {
    Q_OBJECT
public:
    // Who wants pointer motion reported; the plugin listens while anyone does. The overlay
    // that the plugin keeps on the pointer needs to hear only where the pointer starts and
    // stops moving.
    enum class Listener : unsigned { motionMonitor = 1, pointerSource = 2, overlay = 4 };

    struct Pictures {
        // Premultiplied ARGB32 frames of equal size; one for a still picture.
        std::vector<QImage> frames;
        // Pixels per logical unit at the size the frames were drawn for.
        double scale = 1.0;
        // Seconds each frame shows; 0 for a still picture.
        double period = 0.0;
    };

    struct Overlay {
        bool visible = false;
        bool followsPointer = false;
        // With followsPointer, the offset of the top-left corner from the cursor; otherwise
        // the corner's position.
        QPointF origin;
        QSizeF size;
        double opacity = 1.0;
        bool operator==(const Overlay&) const = default;
    };

    CompositorBridge(QDBusConnection bus, QString appId, QObject* parent = nullptr);
    ~CompositorBridge() override;

    // Claims Spotlark's bus name and greets the plugin if it is there already.
    void start();

    // Whether a plugin of our bridge version has answered Hello and is still there.
    bool isConnected() const { return connected_; }
    // The compositor's name and version as the plugin gave it ("KWin 5.27.5").
    QString compositor() const { return compositor_; }
    QDBusConnection& bus() { return bus_; }

    void setListening(Listener listener, bool listening);
    bool isListening() const { return listeners_ != 0; }
    // Where the plugin last reported the cursor while listening; asks the plugin when none
    // is known. Empty without a plugin.
    std::optional<QPointF> pointer();
    // Whether the position pointer() returns follows the motion, at most one report interval
    // behind it: the plugin reports every motion, or the last report was of a rest.
    bool isPointerCurrent() const {
        return connected_ && isListening() && pointer_.has_value() &&
               (sentEveryMotion_ || pointerResting_);
    }
    // Whether the plugin is asked for every motion, or only where the pointer starts and stops.
    bool reportsEveryMotion() const { return listeners_ != unsigned(Listener::overlay); }
    // The spacing of motion reports the listeners need now, or with only rests reported, the
    // stillness that makes one, in seconds.
    double reportInterval() const;

    void setPictures(Pictures pictures);
    void setOverlay(const Overlay& overlay);
    const Overlay& overlay() const { return overlay_; }
    void setCursorHidden(bool hidden);
    bool isCursorHidden() const { return cursorHidden_; }
    // Returns whether the compositor took the combination; true while there is no plugin to
    // ask (it is sent when one comes). Empty removes it.
    bool setShortcut(const QString& accelerator);
    // Asks the plugin to put the next window Spotlark shows beside `anchor` (PlaceNextWindow),
    // and waits for its answer, so that the request is in place before the window appears.
    // False without a plugin, or when it refused.
    bool placeNextWindow(const QRectF& anchor);

    // How long KeepAlive waits between calls: the plugin gives up after a second of silence.
    static constexpr int kKeepAliveMs = 250;

signals:
    void connectedChanged(bool connected);
    // A checked position from the plugin, while listening, the seconds since the cursor got
    // there, and whether it rests there (reported only while not every motion is).
    void pointerMoved(QPointF position, double age, bool resting);
    void shortcutPressed();
    // The plugin showed the cursor again by itself (it reset, or went away) while it was
    // meant to be hidden; isCursorHidden() is false again.
    void cursorRestored();
    // Why the bridge cannot be used, for the log and the user; empty once it can.
    void problemChanged(const QString& problem);

private slots:
    void handlePointerMoved(double x, double y, double age, bool resting);
    void handleShortcutPressed();
    void handleReset(const QString& reason);
    void ignoreReply() {}
    void noteRefusal(const QDBusError& error);

private:
    void greet();
    void pluginGone();
    void forgetCursor();
    void sendState();
    void sendListening();
    void sendPictures();
    void sendOverlay();
    void sendCursorHidden();
    bool sendShortcut();
    void updateKeepAlive();
    QDBusMessage call(const QString& method, const QVariantList& arguments) const;
    void send(const QString& method, const QVariantList& arguments);
    // `problem` is untranslated, or nullptr once there is none; `detail` is for the log only.
    void reportProblem(const char* problem, const QString& detail = {});
    // Writes `message` to the log unless it was written before.
    void sayOnce(const QString& message);

    QDBusConnection bus_;
    QString appId_;
    QDBusServiceWatcher* watcher_ = nullptr;
    bool connected_ = false;
    QString compositor_;
    unsigned listeners_ = 0;
    bool sentListening_ = false;
    bool sentEveryMotion_ = true;
    std::optional<QPointF> pointer_;
    bool pointerResting_ = false;
    Pictures pictures_;
    quint32 serial_ = 0;
    Overlay overlay_;
    bool cursorHidden_ = false;
    QString shortcut_;
    QTimer keepAlive_;
    // A plugin that did not answer Hello (a compositor busy starting, or stalled) is asked
    // again, less often each time, for as long as it holds its name.
    QTimer greetAgain_;
    QSet<QString> said_;
};

}  // namespace spotlark
