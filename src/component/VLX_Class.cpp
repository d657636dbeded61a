/*
 * Wraps the calculator as a host-facing component whose settings are read from the component's
 * store at construction. ActivateVLX builds the calculator window (texts, engine, history) and its
 * background pane, and DeactivateVLX tears them down and saves the history. Signals from the two
 * windows come back into moveTo, Refresh, RefreshBackground and RefreshForeground, which keep the
 * pane under the calculator and both in the configured z-order. Most entry points run inside
 * ErrorReport::guarded and return early when the component is inactive or has no calculator
 * window. Property getters read the live window when there is one and the settings otherwise, and
 * setters write the settings first.
 */
#include "component/VLX_Class.h"
#include "component/WindowStacking.h"

#include "common/Version.h"
#include "component/BackgroundForm.h"
#include "component/CalculatorForm.h"
#include "component/IstForm.h"
#include "platform/Colors.h"
#include "component/Dialogs.h"
#include "common/ErrorReport.h"
#include "common/InterfaceTexts.h"
#include "platform/Registry.h"
#include "platform/SoundPlayer.h"
#include "platform/Twips.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QSessionManager>

#include <dlfcn.h>

namespace {

// The folder of the component's library: its resources lie beside it.
QString componentFolder()
{
    // dladdr on this function's own address names the shared object that holds it. If that lookup
    // fails or gives no file name, the application's folder is used instead.
    Dl_info info{};
    if (dladdr(reinterpret_cast<const void *>(&componentFolder), &info) && info.dli_fname)
        return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
    return QCoreApplication::applicationDirPath();
}

// A row of the settings table as the component's key in the store holds it.
QString storedValue(const SettingRow<QString> &row)
{
    // The row's default is passed in as the value to fall back on.
    return basRegistry::textOr(SettingsKeys::Component.toString(), row.store.valueName(), row.defaultValue());
}

qint32 storedValue(const SettingRow<qint32> &row)
{
    // The row's least and most bounds go to the store along with its default, and the result is
    // narrowed to qint32.
    return qint32(basRegistry::numberOr(SettingsKeys::Component.toString(), row.store.valueName(), row.store.least,
                                        row.store.most, row.defaultValue()));
}

CalculatorSettings storedSettings()
{
    CalculatorSettings settings;
    // The generic lambda lets each row pick the storedValue overload that matches its type, text
    // or number.
    readStoredSettings(settings, [](const auto &row) { return storedValue(row); });
    return settings;
}

std::int64_t bytesOfMebibytes(qint32 mebibytes)
{
    // The value is widened to 64 bits before the shift, so large limits do not overflow. For
    // example, 512 MiB becomes 512 × 1,048,576 = 536,870,912 bytes.
    return std::int64_t(mebibytes) << 20;
}

// The user manual: beside the component in the build, in the documentation
// folder when installed; empty when neither holds it.
QString manualPath(const QString &folder)
{
    // The component's folder is tried first and the documentation folder second; the first file
    // found wins. canonicalFilePath resolves the relative segment that comes from the macro.
    for (const QString &candidate : {folder + QStringLiteral("/vlx-manual.html"),
                                     folder + QStringLiteral("/" VLX_MANUAL_FROM_COMPONENT "/vlx-manual.html")}) {
        if (QFileInfo::exists(candidate))
            return QFileInfo(candidate).canonicalFilePath();
    }
    return {};
}

EvaluatorLaunch evaluatorLaunch(const CalculatorSettings &settings)
{
    // Only the memory limit is filled in; every other launch field keeps its default.
    EvaluatorLaunch launch;
    launch.memoryLimit = bytesOfMebibytes(settings.evaluator_memory_limit_mib);
    return launch;
}

} // namespace

VLX_Class::VLX_Class(QObject *parent)
    : VLX_Class(storedSettings(), parent)
{
}

VLX_Class::VLX_Class(CalculatorSettings stored, QObject *parent)
    : QObject(parent)
    , core_(InterfaceTexts(), nullptr, evaluatorLaunch(stored))
    , player_(std::make_unique<CanberraSoundPlayer>())
    , dialogs_(std::make_unique<MessageBoxDialogs>())
{
    // The folder, manual and history paths replace whatever the stored settings held, and all of
    // them lie beside the component's library.
    settings_ = std::move(stored);
    settings_.setFolder(componentFolder());
    settings_.manual_path = manualPath(componentFolder());
    settings_.data_path = componentFolder() + QStringLiteral("/VorlinHistory.db");
    // The session is about to end: whatever the last change left pending goes
    // to the history file now (it is saved as it changes anyway).
    if (auto *application = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        // The hook is only connected under a QGuiApplication; a plain core application gets no
        // commit-time save.
        connect(application, &QGuiApplication::commitDataRequest, this,
                [this] { ErrorReport::guarded(u"VLX_Class:commitDataRequest", [this] { core_.saveHistoryNow(); }); });
    }
}

VLX_Class::~VLX_Class()
{
    // state_ is true only from a completed activation until deactivation, so destroying an active
    // component still closes its windows and saves its history.
    if (state_)
        DeactivateVLX();
}

QString VLX_Class::defaultStandaloneAccess()
{
    return SettingRows::standalone_access.defaultValue();
}

QString VLX_Class::defaultOtherHostAccess()
{
    return SettingRows::other_host_access.defaultValue();
}

void VLX_Class::setSoundPlayer(std::unique_ptr<SoundPlayer> player)
{
    player_ = std::move(player);
}

void VLX_Class::setDialogs(std::unique_ptr<Dialogs> dialogs)
{
    dialogs_ = std::move(dialogs);
}

bool VLX_Class::accessPasses() const
{
    // Access passes when the link access matches either preset. Every refresh and placement step
    // below checks this.
    return settings_.link_access == settings_.standalone_access || settings_.link_access == settings_.other_host_access;
}

// --- Lifecycle ---

void VLX_Class::ActivateVLX()
{
    ErrorReport::guarded(u"VLX_Class:ActivateVLX", [this] {
        // The link access decides the host kind. When it matches neither preset, the whole
        // activation is skipped and state_ stays false.
        if (settings_.link_access == settings_.standalone_access)
            hostIsStandalone_ = true;
        else if (settings_.link_access == settings_.other_host_access)
            hostIsStandalone_ = false;
        else
            return;
        const int langId = LanguageChoice::systemDefaultLangId();
        // This check runs before any window is made, and only a standalone host gets the notice.
        if (langId == 1041 && hostIsStandalone_) {
            dialogs_->inform(core_.softwareTitle(),
                             QStringLiteral("VLX has no Japanese interface. Set LANG or VLX_LANGID to a Chinese "
                                            "or English locale (for example VLX_LANGID=1033) and start it again."));
            return;
        }
        // The calculator window comes first: loadBackgroundWindow forwards wheel and crossing
        // signals to form_ only when form_ exists.
        loadCalculatorWindow();
        loadBackgroundWindow();
        state_ = true;
        RefreshISTvar();
        // The user's own definitions, reported below the history's start stamp.
        if (form_ && historyLoaded_)
            core_.ist_sequence_load();
        Refresh();
    });
}

void VLX_Class::loadCalculatorWindow()
{
    // A second activation keeps the window that already exists and does not reload texts or
    // history.
    if (form_)
        return;
    form_ = std::make_unique<CalculatorForm>(core_, *player_, *dialogs_);
    connectCalculatorWindow(*form_);
    const LanguageChoice::InterfaceLanguage language =
        LanguageChoice::interfaceLanguageFor(LanguageChoice::systemDefaultLangId());
    form_->setVersionSuffix(language.versionSuffix);
    std::optional<InterfaceTexts> texts =
        InterfaceTexts::loadForWindow(language.language, settings_.resourcedbfilename, u"frm_cal:Form_Load");
    // If the texts fail to load, the window stays but historyLoaded_ stays false. DeactivateVLX
    // therefore never saves an empty history over the file.
    if (!texts)
        return; // the load ends here, engine set-up and history included
    core_.setTexts(std::move(*texts));
    core_.introduce();
    // The memory limit is read from the store again here, so each window load uses the current
    // stored value rather than the one read at construction.
    settings_.evaluator_memory_limit_mib = storedValue(SettingRows::evaluator_memory_limit_mib);
    core_.engine().evaluator().setMemoryLimit(bytesOfMebibytes(settings_.evaluator_memory_limit_mib));
    core_.engine().preloadLibrary();
    core_.data_load();
    // This is set only once data_load has returned. Both the user-definition load in ActivateVLX
    // and the save in DeactivateVLX depend on it.
    historyLoaded_ = true;
}

// What the calculator window asks for. Every call is direct, in the order the
// window asks: a slide's masks and positions follow each step at once.
void VLX_Class::connectCalculatorWindow(CalculatorForm &form)
{
    // A resize refits the pane to the calculator's new size and puts the calculator back at the
    // stored position.
    connect(&form, &CalculatorForm::resized, this, &VLX_Class::RefreshBackground);
    // A drag stores the new corner and moves both windows, then refits the pane to the calculator.
    connect(&form, &CalculatorForm::dragged, this, [this](QPointF topLeft) {
        moveTo(topLeft);
        RefreshBackground();
    });
    connect(&form, &CalculatorForm::refreshRequested, this, &VLX_Class::Refresh);
    connect(&form, &CalculatorForm::restackRequested, this, &VLX_Class::restack);
    connect(&form, &CalculatorForm::visibilityRequested, this, &VLX_Class::setVisible);
    connect(&form, &CalculatorForm::startupTableRequested, this, &VLX_Class::OpenIST);
    connect(&form, &CalculatorForm::startupTableSaveRequested, this, &VLX_Class::SaveIST);
    connect(&form, &CalculatorForm::minimizeRequested, this, &VLX_Class::minimizeHost);
    connect(&form, &CalculatorForm::settingsRequested, this, &VLX_Class::showHostSettings);
    // Queued: the window is still inside the handler that asked.
    connect(&form, &CalculatorForm::deactivateRequested, this, &VLX_Class::DeactivateVLX, Qt::QueuedConnection);
}

void VLX_Class::loadBackgroundWindow()
{
    // A new pane is made on each activation, and assigning it destroys any earlier one.
    background_ = std::make_unique<BackgroundForm>(settings_);
    BackgroundForm &background = *background_;
    connect(&background, &BackgroundForm::pressed, this, &VLX_Class::Refresh);
    // Dragging the pane moves both windows, then the calculator is placed again at the stored
    // corner.
    connect(&background, &BackgroundForm::dragged, this, [this](QPointF topLeft) {
        moveTo(topLeft);
        RefreshForeground();
    });
    // Refresh runs first so the layout and position are current before the slide starts.
    connect(&background, &BackgroundForm::slideOutRequested, this, [this] {
        Refresh();
        SharpOutNow();
    });
    if (form_) {
        connect(&background, &BackgroundForm::wheelTurned, form_.get(), &CalculatorForm::wheelTurned);
        connect(&background, &BackgroundForm::pointerCrossed, form_.get(), &CalculatorForm::pointerCrossed);
    }
}

void VLX_Class::moveTo(QPointF topLeft)
{
    // setLeft and setTop each store the value and move both windows, and GeometryChanged is
    // emitted once, after both.
    setLeft(float(topLeft.x()));
    setTop(float(topLeft.y()));
    emit GeometryChanged();
}

void VLX_Class::DeactivateVLX()
{
    ErrorReport::guarded(u"VLX_Class:DeactivateVLX", [this] {
        // The editor is closed first because it holds a reference to the calculator window.
        // Closing it saves its table, then the pane and the calculator window go.
        if (ist_) {
            ist_->close(); // an open editor saves its table
            ist_.reset();
        }
        background_.reset();
        if (form_) {
            form_.reset();
            // History is saved only if this activation loaded it. The evaluator, history and last
            // mode are then cleared, so the next activation starts again from data_load.
            if (historyLoaded_)
                core_.data_save();
            historyLoaded_ = false;
            core_.engine().evaluator().reset();
            core_.history().clear();
            core_.setLastmode({});
        }
        state_ = false;
    });
    // Deactivated is emitted on every call, including when nothing was active.
    emit Deactivated();
}

void VLX_Class::RefreshISTvar()
{
    // The editor reads the calculator's settings itself; what it shows of them
    // (its colour) is brought up to date.
    ErrorReport::guarded(u"VLX_Class:RefreshISTvar", [this] {
        // Before the first OpenIST there is no editor, so this does nothing.
        if (active() && ist_)
            ist_->refreshSettings();
    });
}

void VLX_Class::OpenIST(bool IsLastOneEnsuredVisible)
{
    ErrorReport::guarded(u"VLX_Class:OpenIST", [this, IsLastOneEnsuredVisible] {
        if (!active() || !form_)
            return;
        RefreshISTvar();
        // The editor is made once and kept. Later calls reload its table and show it again.
        if (!ist_)
            ist_ = std::make_unique<IstForm>(core_.startupTable(), settings_, *form_, *dialogs_);
        ist_->ist_load();
        ist_->show();
        // Stacking is applied after show, because showing a window raises it.
        ist_->applyStacking();
        ist_->activateWindow();
        // When the flag is set, the table's last entry is scrolled into view.
        if (IsLastOneEnsuredVisible)
            ist_->ist_lastone_ensuredvisible();
    });
}

void VLX_Class::LoadIST()
{
    ErrorReport::guarded(u"VLX_Class:LoadIST", [this] {
        if (!active())
            return;
        RefreshISTvar();
        if (ist_)
            ist_->ist_load();
    });
}

void VLX_Class::SaveIST()
{
    ErrorReport::guarded(u"VLX_Class:SaveIST", [this] {
        if (!active())
            return;
        RefreshISTvar();
        if (ist_)
            ist_->ist_save();
    });
}

void VLX_Class::SharpOutNow()
{
    ErrorReport::guarded(u"VLX_Class:SharpOutNow", [this] {
        if (form_)
            form_->SharpOut();
    });
}

void VLX_Class::RefreshForeground()
{
    ErrorReport::guarded(u"VLX_Class:RefreshForeground", [this] {
        // The calculator goes to the stored twips corner, and its size is left as it is.
        if (accessPasses() && active() && form_)
            form_->moveTwips(settings_.form_left, settings_.form_top);
    });
}

void VLX_Class::RefreshBackground()
{
    ErrorReport::guarded(u"VLX_Class:RefreshBackground", [this] {
        if (!accessPasses() || !active() || !form_ || !background_)
            return;
        // The pane takes the stored corner and the calculator's current size, for example a corner
        // of (1000,2000) with a size of 4000 by 600.
        background_->setRectTwips(QRectF(settings_.form_left, settings_.form_top, form_->rectTwips().width(),
                                         form_->rectTwips().height()));
        RefreshForeground();
    });
    // GeometryChanged is emitted even when the guard above returned early.
    emit GeometryChanged();
}

void VLX_Class::Refresh()
{
    ErrorReport::guarded(u"VLX_Class:Refresh", [this] {
        if (!accessPasses() || !active() || !form_ || !background_)
            return;
        // The layout runs first so rectTwips holds the new size before the pane copies it.
        form_->layOut();
        background_->setColour(settings_.form_backcolor);
        background_->setRectTwips(form_->rectTwips());
        // The windows are stacked before visibility changes, and again after showing, because
        // showing raises them.
        applyZOrder();
        // visibleFlag_ starts false until setVisible is called, so an activation before that
        // leaves both windows hidden.
        form_->setVisible(visibleFlag_);
        background_->setVisible(visibleFlag_);
        if (visibleFlag_) {
            // Showing raises a window; keep the stacking the setting asked for.
            applyZOrder();
        }
    });
}

void VLX_Class::restack()
{
    ErrorReport::guarded(u"VLX_Class:ZOrder", [this] {
        if (form_ && background_)
            applyZOrder();
    });
}

// The pane is stacked before the calculator with the same setting, so the calculator is placed
// last and stays on its far side.
void VLX_Class::applyZOrder()
{
    // The calculator ends above its background pane (or below it, at the bottom).
    stackWindow(*background_, settings_.form_zorder);
    stackWindow(*form_, settings_.form_zorder);
}

void VLX_Class::SetFocus()
{
    ErrorReport::guarded(u"VLX_Class:SetFocus", [this] {
        if (!active() || !form_)
            return;
        form_->focusInput();
    });
}

void VLX_Class::ResetMemory()
{
    ErrorReport::guarded(u"VLX_Class:ResetMemory", [this] {
        if (!active() || !form_)
            return;
        // The calculator goes to standby, then the host is asked to minimise.
        form_->standby();
        minimizeHost();
    });
}

void VLX_Class::minimizeHost()
{
    // The host is reached by method name through its meta-object. With no host set, nothing
    // happens.
    if (QObject *host = settings_.main_control_form)
        QMetaObject::invokeMethod(host, "MinimizeMain");
}

void VLX_Class::showHostSettings()
{
    // The VLX program shows its window normal and in front; any other host is
    // made visible.
    if (QObject *host = settings_.main_control_form) {
        // indexOfMethod needs the normalised signature with its parentheses, while invokeMethod
        // takes the bare name.
        if (host->metaObject()->indexOfMethod("showSettings()") >= 0)
            QMetaObject::invokeMethod(host, "showSettings");
        else
            host->setProperty("visible", true);
    }
}

void VLX_Class::Reset_ori()
{
    // The windows know nothing of this object; nothing to re-point.
}

// --- Properties ---

QObject *VLX_Class::getDataCombine() const { return core_.dataCombine(); }
void VLX_Class::setDataCombine(QObject *value) { core_.setDataCombine(value); }
double VLX_Class::getDataOutput() const { return core_.dataOutput(); }
void VLX_Class::setDataOutput(double value) { core_.setDataOutput(value); }
bool VLX_Class::getDataOutputTrigger() const { return core_.dataOutputTrigger(); }
void VLX_Class::setDataOutputTrigger(bool value) { core_.setDataOutputTrigger(value); }

float VLX_Class::getLeft() const
{
    // This reads the live position while active with a window; otherwise it returns the last value
    // set.
    return active() && form_ ? float(form_->rectTwips().left()) : storedLeft_;
}

void VLX_Class::setLeft(float value)
{
    settings_.form_left = value;
    storedLeft_ = value;
    // The calculator keeps its top. The pane is shifted by the difference, so its size stays: a
    // pane left of 1000 set to 1500 moves by 500.
    if (form_)
        form_->moveTwips(value, form_->rectTwips().top());
    if (background_)
        background_->setRectTwips(background_->rectTwips().translated(value - background_->rectTwips().left(), 0));
}

float VLX_Class::getTop() const
{
    return active() && form_ ? float(form_->rectTwips().top()) : storedTop_;
}

void VLX_Class::setTop(float value)
{
    settings_.form_top = value;
    storedTop_ = value;
    if (form_)
        form_->moveTwips(form_->rectTwips().left(), value);
    if (background_)
        background_->setRectTwips(background_->rectTwips().translated(0, value - background_->rectTwips().top()));
}

float VLX_Class::getWidth() const { return form_ ? float(form_->rectTwips().width()) : 0; }
void VLX_Class::setWidth(float value)
{
    // Width changes both windows directly, without a Refresh, and nothing stores the value in the
    // settings.
    if (form_)
        form_->resizeTwips(value, form_->rectTwips().height());
    if (background_) {
        QRectF rect = background_->rectTwips();
        rect.setWidth(value);
        background_->setRectTwips(rect);
    }
}
float VLX_Class::getHeight() const { return form_ ? float(form_->rectTwips().height()) : 0; }
void VLX_Class::setHeight(float value)
{
    if (form_)
        form_->resizeTwips(form_->rectTwips().width(), value);
    if (background_) {
        QRectF rect = background_->rectTwips();
        rect.setHeight(value);
        background_->setRectTwips(rect);
    }
}
float VLX_Class::getMargin() const { return settings_.form_margin; }
void VLX_Class::setMargin(float value)
{
    settings_.form_margin = value;
    // The margin and the other layout setters store their value and then call Refresh, which
    // changes nothing unless access passes and the component is active with both windows.
    Refresh();
}
// The calculator window's own background is the transparency key after every layout.
float VLX_Class::getBackColor() const { return form_ ? 120 : settings_.form_backcolor; }
void VLX_Class::setBackColor(float value)
{
    settings_.form_backcolor = value;
    Refresh();
}
bool VLX_Class::getVisible() const { return settings_.form_visible; }
void VLX_Class::setVisible(bool value)
{
    // The pane's visibility changes at once, even when Refresh returns early; the calculator's
    // visibility is only set through Refresh.
    settings_.form_visible = value;
    if (background_)
        background_->setVisible(value);
    visibleFlag_ = value;
    Refresh();
}
bool VLX_Class::getSharpOut() const { return settings_.form_sharpout; }
void VLX_Class::setSharpOut(bool value)
{
    settings_.form_sharpout = value;
    Refresh();
}
bool VLX_Class::getExpandList() const { return settings_.form_expand; }
void VLX_Class::setExpandList(bool value)
{
    settings_.form_expand = value;
    Refresh();
}

namespace {

enum class Control { InputLine, ModeLabel };

// Changes one aspect of a control's font, when the window exists.
template<typename Change>
void changeFont(CalculatorForm *form, Control control, Change change)
{
    if (!form)
        return;
    // The font is changed on a copy and set back, so every aspect the change leaves alone is kept.
    QWidget &widget = control == Control::InputLine ? static_cast<QWidget &>(form->Text1())
                                                    : static_cast<QWidget &>(form->Label1());
    QFont font = widget.font();
    change(font);
    widget.setFont(font);
}

} // namespace

QString VLX_Class::getFontNameInputArea() const { return settings_.text_font; }
void VLX_Class::setFontNameInputArea(const QString &value)
{
    settings_.text_font = value;
    changeFont(form_.get(), Control::InputLine, [&](QFont &font) { font.setFamily(value); });
}
bool VLX_Class::getFontBoldInputArea() const { return settings_.text_fontbold; }
void VLX_Class::setFontBoldInputArea(bool value)
{
    settings_.text_fontbold = value;
    changeFont(form_.get(), Control::InputLine, [&](QFont &font) { font.setBold(value); });
}
bool VLX_Class::getFontItalicInputArea() const { return settings_.text_fontitalic; }
void VLX_Class::setFontItalicInputArea(bool value)
{
    settings_.text_fontitalic = value;
    changeFont(form_.get(), Control::InputLine, [&](QFont &font) { font.setItalic(value); });
}
qint16 VLX_Class::getFontSizeInputArea() const
{
    // This reads the live point size when the window exists; otherwise it returns the stored size.
    return form_ ? qint16(form_->Text1().font().pointSize()) : settings_.text_fontsize;
}
void VLX_Class::setFontSizeInputArea(qint16 value)
{
    settings_.text_fontsize = value;
    // The stored value is kept as given, but the font gets at least 1 point: 0 or a negative value
    // becomes 1.
    changeFont(form_.get(), Control::InputLine, [&](QFont &font) { font.setPointSize(std::max<int>(value, 1)); });
}

QString VLX_Class::getFontNameDisplay() const { return settings_.label_font; }
void VLX_Class::setFontNameDisplay(const QString &value)
{
    settings_.label_font = value;
    changeFont(form_.get(), Control::ModeLabel, [&](QFont &font) { font.setFamily(value); });
}
bool VLX_Class::getFontBoldDisplay() const { return settings_.label_fontbold; }
void VLX_Class::setFontBoldDisplay(bool value)
{
    settings_.label_fontbold = value;
    changeFont(form_.get(), Control::ModeLabel, [&](QFont &font) { font.setBold(value); });
}
bool VLX_Class::getFontItalicDisplay() const { return settings_.label_fontitalic; }
void VLX_Class::setFontItalicDisplay(bool value)
{
    settings_.label_fontitalic = value;
    changeFont(form_.get(), Control::ModeLabel, [&](QFont &font) { font.setItalic(value); });
}
qint16 VLX_Class::getFontSizeDisplay() const
{
    return form_ ? qint16(form_->Label1().font().pointSize()) : settings_.label_fontsize;
}
void VLX_Class::setFontSizeDisplay(qint16 value)
{
    settings_.label_fontsize = value;
    changeFont(form_.get(), Control::ModeLabel, [&](QFont &font) { font.setPointSize(std::max<int>(value, 1)); });
}
float VLX_Class::getFontColorDisplay() const { return settings_.label_forecolor; }
void VLX_Class::setFontColorDisplay(float value)
{
    settings_.label_forecolor = value;
    if (form_) {
        QPalette palette = form_->Label1().palette();
        // The float colour value goes through the same conversion as the background colour.
        palette.setColor(QPalette::WindowText, Colors::fromRgbValue(value));
        form_->Label1().setPalette(palette);
    }
}
float VLX_Class::getHeightInputAndDisplay() const
{
    // This reads the live label height, not the stored one.
    return form_ ? float(form_->labelTwips().height()) : settings_.label_height;
}
void VLX_Class::setHeightInputAndDisplay(float value)
{
    settings_.label_height = value;
    Refresh();
}

QString VLX_Class::getSoftwareVersion() const
{
    return QString::fromLatin1(Version::Text);
}
QString VLX_Class::getSoftwareTitle() const { return core_.softwareTitle(); }
void VLX_Class::setSoftwareTitle(const QString &value)
{
    core_.setSoftwareTitle(value);
}
QString VLX_Class::getDegreeMode() const { return settings_.degree_mode; }
void VLX_Class::setDegreeMode(const QString &value)
{
    settings_.degree_mode = value;
    core_.setModeLabel(value);
}
qint16 VLX_Class::getTimeToRetractList() const
{
    // This reads the timer's live interval while the window exists.
    return form_ ? qint16(form_->Timer_autoretract.interval()) : settings_.form_retracttime;
}
void VLX_Class::setTimeToRetractList(qint16 value)
{
    settings_.form_retracttime = value;
    if (form_)
        form_->Timer_autoretract.setInterval(value);
}
qint16 VLX_Class::getTimeToSharpBack() const
{
    return form_ ? qint16(form_->TimerSharpBackAuto.interval()) : settings_.form_sharpbacktime;
}
void VLX_Class::setTimeToSharpBack(qint16 value)
{
    settings_.form_sharpbacktime = value;
    if (form_)
        form_->TimerSharpBackAuto.setInterval(value);
}

double VLX_Class::getDataInput() const { return core_.calInput(); }
void VLX_Class::setDataInput(double value)
{
    // The calculator slides out before the value arrives. If auto output is on, enter follows,
    // with Shift in programming mode.
    SharpOutNow();
    core_.setCalInput(value);
    core_.receiveHostInput(value);
    Refresh();
    // The host may have the value go on at once: plotted in programming mode.
    if (settings_.auto_output_after_input)
        core_.enter(settings_.programing_mode ? Qt::ShiftModifier : Qt::NoModifier);
}

bool VLX_Class::getEnabled() const { return form_ ? form_->isEnabled() : true; }
void VLX_Class::setEnabled(bool value)
{
    if (form_)
        form_->setEnabled(value);
}
QString VLX_Class::getMode() const { return core_.displayMode(); }
void VLX_Class::setMode(const QString &value) { core_.setDisplayMode(value); }
qint16 VLX_Class::getDigits() const { return qint16(core_.digits()); }
void VLX_Class::setDigits(qint16 value) { core_.setDigits(value); }
bool VLX_Class::getEngineeringSymbolAnalysis() const { return core_.engineeringSymbols(); }
void VLX_Class::setEngineeringSymbolAnalysis(bool value) { core_.setEngineeringSymbols(value); }
bool VLX_Class::getState() const { return state_; }
double VLX_Class::LastResult() const { return core_.lastResultValue(); }

QVariantMap VLX_Class::EvaluateLine(const QString &line)
{
    QVariantMap reply;
    // line and reply are captured by reference, so the lambda has to run within this call.
    ErrorReport::guarded(u"VLX_Class:EvaluateLine", [this, &line, &reply] {
        if (!active() || !form_)
            return;
        QString failure;
        // The watch is connected only around the single enter call, so only warnings raised by
        // that call land in failure, and a later warning cannot write to this local.
        const QMetaObject::Connection watch =
            connect(&core_, &CalculatorCore::warned, this, [&failure](const QString &text) { failure = text; });
        core_.setInput(line);
        core_.enter();
        disconnect(watch);
        // The reply stays an empty map when the component is inactive or has no window.
        reply.insert(QStringLiteral("text"), core_.inputText());
        reply.insert(QStringLiteral("failure"), failure);
    });
    return reply;
}

void VLX_Class::EnterInput(bool shift)
{
    ErrorReport::guarded(u"VLX_Class:EnterInput", [this, shift] {
        // Shift maps to Qt::ShiftModifier, as the automatic output in setDataInput does in
        // programming mode.
        if (active() && form_)
            core_.enter(shift ? Qt::ShiftModifier : Qt::NoModifier);
    });
}
