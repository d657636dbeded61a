#pragma once

#include "core/CalculatorCore.h"
#include "core/CalculatorSettings.h"
#include "common/LanguageChoice.h"

#include <QObject>
#include <QVariantMap>
#include <QPointF>
#include <QPointer>
#include <QString>

#include <memory>
#include <type_traits>

// A setting as its accessors pass it: small values by value, the rest by reference.
template<typename T>
using SettingValue = std::conditional_t<std::is_trivially_copyable_v<T>, T, const T &>;

class BackgroundForm;
class CalculatorForm;
class IstForm;
class Dialogs;
class SoundPlayer;

// The calculator component as a host sees it: settings as properties, and the
// methods that activate, lay out and deactivate it. Members follow the order of
// the component's interface (1 LinkAccess ... 8 VLXupdateURL, 9-21 the methods,
// 22 Left ... 84 DatabasePassWord). A host reaches them late-bound through the
// meta-object, or directly when it links the component. It owns the windows and
// carries out what they ask for; they know nothing of it.
class VLX_Class : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString LinkAccess READ getLinkAccess WRITE setLinkAccess)
    Q_PROPERTY(bool AutoOutputAfterInput READ getAutoOutputAfterInput WRITE setAutoOutputAfterInput)
    Q_PROPERTY(bool ProgramingMode READ getProgramingMode WRITE setProgramingMode)
    Q_PROPERTY(QObject * DataCombine READ getDataCombine WRITE setDataCombine)
    Q_PROPERTY(double DataOutput READ getDataOutput WRITE setDataOutput)
    Q_PROPERTY(bool DataOutputTrigger READ getDataOutputTrigger WRITE setDataOutputTrigger)
    Q_PROPERTY(QObject * MainControlForm READ getMainControlForm WRITE setMainControlForm)
    Q_PROPERTY(QString VLXupdateURL READ getVLXupdateURL WRITE setVLXupdateURL)
    Q_PROPERTY(float Left READ getLeft WRITE setLeft)
    Q_PROPERTY(float Top READ getTop WRITE setTop)
    Q_PROPERTY(float Width READ getWidth WRITE setWidth)
    Q_PROPERTY(float WidthMax READ getWidthMax WRITE setWidthMax)
    Q_PROPERTY(float WidthMin READ getWidthMin WRITE setWidthMin)
    Q_PROPERTY(float Height READ getHeight WRITE setHeight)
    Q_PROPERTY(float HeightMax READ getHeightMax WRITE setHeightMax)
    Q_PROPERTY(float HeightMin READ getHeightMin WRITE setHeightMin)
    Q_PROPERTY(float Margin READ getMargin WRITE setMargin)
    Q_PROPERTY(float BackColor READ getBackColor WRITE setBackColor)
    Q_PROPERTY(bool Visible READ getVisible WRITE setVisible)
    Q_PROPERTY(bool SharpOut READ getSharpOut WRITE setSharpOut)
    Q_PROPERTY(bool ExpandList READ getExpandList WRITE setExpandList)
    Q_PROPERTY(QString FontNameInputArea READ getFontNameInputArea WRITE setFontNameInputArea)
    Q_PROPERTY(bool FontBoldInputArea READ getFontBoldInputArea WRITE setFontBoldInputArea)
    Q_PROPERTY(bool FontItalicInputArea READ getFontItalicInputArea WRITE setFontItalicInputArea)
    Q_PROPERTY(qint16 FontSizeInputArea READ getFontSizeInputArea WRITE setFontSizeInputArea)
    Q_PROPERTY(float FontColorInputAreaUsing READ getFontColorInputAreaUsing WRITE setFontColorInputAreaUsing)
    Q_PROPERTY(float FontColorInputAreaNotUsing READ getFontColorInputAreaNotUsing WRITE setFontColorInputAreaNotUsing)
    Q_PROPERTY(float BackColorInputAreaUsing READ getBackColorInputAreaUsing WRITE setBackColorInputAreaUsing)
    Q_PROPERTY(float BackColorInputAreaNotUsing READ getBackColorInputAreaNotUsing WRITE setBackColorInputAreaNotUsing)
    Q_PROPERTY(QString FontNameDisplay READ getFontNameDisplay WRITE setFontNameDisplay)
    Q_PROPERTY(bool FontBoldDisplay READ getFontBoldDisplay WRITE setFontBoldDisplay)
    Q_PROPERTY(bool FontItalicDisplay READ getFontItalicDisplay WRITE setFontItalicDisplay)
    Q_PROPERTY(qint16 FontSizeDisplay READ getFontSizeDisplay WRITE setFontSizeDisplay)
    Q_PROPERTY(float FontColorDisplay READ getFontColorDisplay WRITE setFontColorDisplay)
    Q_PROPERTY(float HeightInputAndDisplay READ getHeightInputAndDisplay WRITE setHeightInputAndDisplay)
    Q_PROPERTY(QString FilePathHistory READ getFilePathHistory WRITE setFilePathHistory)
    Q_PROPERTY(QString FilePathIST READ getFilePathIST WRITE setFilePathIST)
    Q_PROPERTY(qint32 CountMaxHistory READ getCountMaxHistory WRITE setCountMaxHistory)
    Q_PROPERTY(QString FilePathLanguageDB READ getFilePathLanguageDB WRITE setFilePathLanguageDB)
    Q_PROPERTY(QString FilePathSoundSharpout READ getFilePathSoundSharpout WRITE setFilePathSoundSharpout)
    Q_PROPERTY(QString FilePathSoundExpand READ getFilePathSoundExpand WRITE setFilePathSoundExpand)
    Q_PROPERTY(QString FilePathSoundKeydown READ getFilePathSoundKeydown WRITE setFilePathSoundKeydown)
    Q_PROPERTY(QString FilePathSoundDatacopied READ getFilePathSoundDatacopied WRITE setFilePathSoundDatacopied)
    Q_PROPERTY(QString FilePathSoundDatapasted READ getFilePathSoundDatapasted WRITE setFilePathSoundDatapasted)
    Q_PROPERTY(QString FilePathSoundOutput READ getFilePathSoundOutput WRITE setFilePathSoundOutput)
    Q_PROPERTY(QString FilePathSoundInput READ getFilePathSoundInput WRITE setFilePathSoundInput)
    Q_PROPERTY(QString FilePathSoundProgramEmbedded READ getFilePathSoundProgramEmbedded WRITE setFilePathSoundProgramEmbedded)
    Q_PROPERTY(QString FilePathSoundGotFocus READ getFilePathSoundGotFocus WRITE setFilePathSoundGotFocus)
    Q_PROPERTY(QString FilePathSoundAlert READ getFilePathSoundAlert WRITE setFilePathSoundAlert)
    Q_PROPERTY(QString FilePathSoundLoad READ getFilePathSoundLoad WRITE setFilePathSoundLoad)
    Q_PROPERTY(QString FilePathSoundClear READ getFilePathSoundClear WRITE setFilePathSoundClear)
    Q_PROPERTY(QString FilePathFxPlotted READ getFilePathFxPlotted WRITE setFilePathFxPlotted)
    Q_PROPERTY(bool SoundEffects READ getSoundEffects WRITE setSoundEffects)
    Q_PROPERTY(QString SoftwareVersion READ getSoftwareVersion CONSTANT)
    Q_PROPERTY(QString SoftwareTitle READ getSoftwareTitle WRITE setSoftwareTitle)
    Q_PROPERTY(QString SoftwareURL READ getSoftwareURL WRITE setSoftwareURL)
    Q_PROPERTY(QString DegreeMode READ getDegreeMode WRITE setDegreeMode)
    Q_PROPERTY(bool ExpandListAsWheeling READ getExpandListAsWheeling WRITE setExpandListAsWheeling)
    Q_PROPERTY(bool ExpandListAsErrors READ getExpandListAsErrors WRITE setExpandListAsErrors)
    Q_PROPERTY(qint16 TimeToRetractList READ getTimeToRetractList WRITE setTimeToRetractList)
    Q_PROPERTY(qint16 TimeToSharpBack READ getTimeToSharpBack WRITE setTimeToSharpBack)
    Q_PROPERTY(qint16 ZOrder READ getZOrder WRITE setZOrder)
    Q_PROPERTY(double DataInput READ getDataInput WRITE setDataInput)
    Q_PROPERTY(bool Movable READ getMovable WRITE setMovable)
    Q_PROPERTY(bool DraggingNow READ getDraggingNow)
    Q_PROPERTY(bool Enabled READ getEnabled WRITE setEnabled)
    Q_PROPERTY(QString Mode READ getMode WRITE setMode)
    Q_PROPERTY(qint16 Digits READ getDigits WRITE setDigits)
    Q_PROPERTY(bool EngineeringSymbolAnalysis READ getEngineeringSymbolAnalysis WRITE setEngineeringSymbolAnalysis)
    Q_PROPERTY(bool State READ getState)
    Q_PROPERTY(QString DatabasePassWord READ getDatabasePassWord WRITE setDatabasePassWord)

public:
    explicit VLX_Class(QObject *parent = nullptr);
    ~VLX_Class() override;

    Q_INVOKABLE void ActivateVLX();
    Q_INVOKABLE void DeactivateVLX();
    Q_INVOKABLE void RefreshISTvar();
    Q_INVOKABLE void OpenIST(bool IsLastOneEnsuredVisible);
    Q_INVOKABLE void LoadIST();
    Q_INVOKABLE void SaveIST();
    Q_INVOKABLE void SharpOutNow();
    Q_INVOKABLE void RefreshForeground();
    Q_INVOKABLE void RefreshBackground();
    Q_INVOKABLE void Refresh();
    Q_INVOKABLE void SetFocus();
    Q_INVOKABLE void ResetMemory();
    Q_INVOKABLE void Reset_ori();
    // For programs that drive the calculator: `line` typed into the input line
    // and Enter pressed. Gives "text", what the input line then shows, and
    // "failure", the warning of a line that failed (empty otherwise).
    Q_INVOKABLE QVariantMap EvaluateLine(const QString &line);
    // Enter pressed on what the input line shows; with Shift it plots.
    Q_INVOKABLE void EnterInput(bool shift);
    // The last result, for programs that drive the calculator.
    Q_INVOKABLE double LastResult() const;

    // The plain properties: each row of core/SettingsTable.h that a host reads
    // and writes as it is, and each sound slot, forwards to the core's settings.
#define VLX_CLASS_ACCESSORS_Plain(member, Type, Property)                                                     \
    SettingValue<Type> get##Property() const { return settings_.member; }                                     \
    void set##Property(SettingValue<Type> value) { settings_.member = value; }
#define VLX_CLASS_ACCESSORS_ReadOnly(member, Type, Property)                                                  \
    SettingValue<Type> get##Property() const { return settings_.member; }
#define VLX_CLASS_ACCESSORS_Own(member, Type, Property)
#define VLX_CLASS_ACCESSORS_Hidden(member, Type, Property)
#define VLX_CLASS_ACCESSORS(member, Type, init, Property, access, store)                                      \
    VLX_CLASS_ACCESSORS_##access(member, Type, Property)
    VLX_CALCULATOR_SETTINGS(VLX_CLASS_ACCESSORS)
#define VLX_CLASS_SOUND_ACCESSORS(Property, slot)                                                             \
    const QString &get##Property() const { return settings_.soundPath(CalculatorWindow::Sound::slot); }      \
    void set##Property(const QString &path) { settings_.soundPath(CalculatorWindow::Sound::slot) = path; }
    VLX_SOUND_SLOTS(VLX_CLASS_SOUND_ACCESSORS)

    // The properties with code of their own, in the order of the interface.
    QObject *getDataCombine() const;
    void setDataCombine(QObject *value);
    double getDataOutput() const;
    void setDataOutput(double value);
    bool getDataOutputTrigger() const;
    void setDataOutputTrigger(bool value);
    float getLeft() const;
    void setLeft(float value);
    float getTop() const;
    void setTop(float value);
    float getWidth() const;
    void setWidth(float value);
    float getHeight() const;
    void setHeight(float value);
    float getMargin() const;
    void setMargin(float value);
    float getBackColor() const;
    void setBackColor(float value);
    bool getVisible() const;
    void setVisible(bool value);
    bool getSharpOut() const;
    void setSharpOut(bool value);
    bool getExpandList() const;
    void setExpandList(bool value);
    QString getFontNameInputArea() const;
    void setFontNameInputArea(const QString &value);
    bool getFontBoldInputArea() const;
    void setFontBoldInputArea(bool value);
    bool getFontItalicInputArea() const;
    void setFontItalicInputArea(bool value);
    qint16 getFontSizeInputArea() const;
    void setFontSizeInputArea(qint16 value);
    QString getFontNameDisplay() const;
    void setFontNameDisplay(const QString &value);
    bool getFontBoldDisplay() const;
    void setFontBoldDisplay(bool value);
    bool getFontItalicDisplay() const;
    void setFontItalicDisplay(bool value);
    qint16 getFontSizeDisplay() const;
    void setFontSizeDisplay(qint16 value);
    float getFontColorDisplay() const;
    void setFontColorDisplay(float value);
    float getHeightInputAndDisplay() const;
    void setHeightInputAndDisplay(float value);
    QString getSoftwareVersion() const;
    QString getSoftwareTitle() const;
    void setSoftwareTitle(const QString &value);
    QString getDegreeMode() const;
    void setDegreeMode(const QString &value);
    qint16 getTimeToRetractList() const;
    void setTimeToRetractList(qint16 value);
    qint16 getTimeToSharpBack() const;
    void setTimeToSharpBack(qint16 value);
    double getDataInput() const;
    void setDataInput(double value);
    bool getEnabled() const;
    void setEnabled(bool value);
    QString getMode() const;
    void setMode(const QString &value);
    qint16 getDigits() const;
    void setDigits(qint16 value);
    bool getEngineeringSymbolAnalysis() const;
    void setEngineeringSymbolAnalysis(bool value);
    bool getState() const;

    // Seams for tests and hosts that bring their own sound or dialogs.
    void setSoundPlayer(std::unique_ptr<SoundPlayer> player);
    void setDialogs(std::unique_ptr<Dialogs> dialogs);

    // The two access strings built in; the settings store may replace them
    // (see their rows in core/SettingsTable.h).
    static QString defaultStandaloneAccess();
    static QString defaultOtherHostAccess();

    CalculatorCore &core() { return core_; }
    CalculatorForm *frm_cal() { return form_.get(); }
    // Puts the calculator and its background where the z-order setting asks
    // again: in front, or at the bottom.
    void restack();
    // The start-up table's editor, once opened.
    IstForm *frm_ist() { return ist_.get(); }
    BackgroundForm *frm_bg() { return background_.get(); }
    const CalculatorSettings &settings() const { return settings_; }

signals:
    // The calculator's place or size changed (a slide step, a drag): a host
    // that keeps it docked looks at it now instead of asking all the time.
    void GeometryChanged();
    // The calculator unloaded itself (quit): the host ends.
    void Deactivated();

private:
    // The settings with their stored rows read, before the core starts its evaluator.
    VLX_Class(CalculatorSettings stored, QObject *parent);
    bool accessPasses() const;
    bool active() const { return state_; }
    void loadCalculatorWindow();
    void connectCalculatorWindow(CalculatorForm &form);
    void loadBackgroundWindow();
    // Left, then Top: the calculator and its pane to this top-left corner in twips.
    void moveTo(QPointF topLeft);
    void applyZOrder();
    // What the windows ask for that reaches the host: its "MinimizeMain", or
    // its settings.
    void minimizeHost();
    void showHostSettings();

    CalculatorCore core_;
    CalculatorSettings &settings_ = core_.settings(); // every setting lives in the core
    std::unique_ptr<SoundPlayer> player_;
    std::unique_ptr<Dialogs> dialogs_;
    std::unique_ptr<CalculatorForm> form_;
    std::unique_ptr<BackgroundForm> background_;
    std::unique_ptr<IstForm> ist_;

    bool hostIsStandalone_ = false;
    bool state_ = false;
    // The history was read when the window loaded; only then may deactivation
    // write it back, or a failed load would replace the file with an empty list.
    bool historyLoaded_ = false;
    bool visibleFlag_ = false;
    float storedLeft_ = 0;
    float storedTop_ = 0;
};

#undef VLX_CLASS_ACCESSORS_Plain
#undef VLX_CLASS_ACCESSORS_ReadOnly
#undef VLX_CLASS_ACCESSORS_Own
#undef VLX_CLASS_ACCESSORS_Hidden
#undef VLX_CLASS_ACCESSORS
#undef VLX_CLASS_SOUND_ACCESSORS
