/*
 * Finds the sound module, makes its player when first needed and ties both to the window's check
 * box. Toggling the box switches TSoundOutput, and SyncSounds feeds it the engine's cues.
 * BuildSoundControls has to run before KeepSounds, which uses the box it creates and needs Keeper
 * set.
 */
#include "shell/Sounds.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>

#include "shell/Fonts.h"
#include "shell/Keeper.h"
#include "shell/Tooltips.h"
#include "shell/TorvanelMain.h"

namespace torvanel {

std::unique_ptr<ISoundPlayer> LoadSoundPlayer() {
    const QString dir = QCoreApplication::applicationDirPath();
    const QString name = QStringLiteral("libtorvanel_sound.so");
    QString why = QStringLiteral("module not found");
    for (const QString& path : {dir + QLatin1Char('/') + name, dir + QStringLiteral("/../lib/torvanel/") + name}) {
        if (!QFileInfo::exists(path)) continue;
        // Stays loaded for the run.
        QLibrary module(path);
        // Resolving every symbol at load makes an incomplete module fail here, where the next path
        // can still be tried, rather than during play.
        module.setLoadHints(QLibrary::ResolveAllSymbolsHint);
        const auto create = reinterpret_cast<TSoundPlayerFactory>(module.resolve(SoundPlayerFactoryName));
        if (!create) {
            why = module.errorString();
            continue;
        }
        return std::unique_ptr<ISoundPlayer>(create());
    }
    qWarning("torvanel: no sounds: %s", qUtf8Printable(why));
    return nullptr;
}

void TSoundOutput::SetOn(bool on) {
    IsOn = on;
    if (!on) Player.reset();
}

void TSoundOutput::Play(const std::vector<TSoundCue>& cues) {
    if (!IsOn || cues.empty() || Unavailable) return;
    if (!Player) Player = Make();
    if (!Player) {
        // Remembered so that later cues neither search again nor repeat the warning; switching off
        // and on does not reset it.
        Unavailable = true;
        return;
    }
    for (const TSoundCue c : cues) Player->Play(c);
}

// --- the window's part ---

void TTorvanelMain::BuildSoundControls() {
    // Off until the settings say otherwise: a window that keeps nothing
    // (tests) is silent.
    cbSounds = new TScaledCheckBox(QStringLiteral("&Sons"), this);
    cbSounds->setObjectName(QStringLiteral("cbSounds"));
    cbSounds->setFocusPolicy(Qt::NoFocus);
    cbSounds->setToolTip(QString::fromUtf8(tips::Sounds));
    slResize.Add(cbSounds, QRectF(508, 68, 46, 19), 11, TextFont());
    connect(cbSounds, &QCheckBox::toggled, this, [this](bool on) { Sounds.SetOn(on); });
}

void TTorvanelMain::UseSoundPlayer(TSoundOutput::TMaker make) {
    const bool on = Sounds.On();
    // The new output starts switched off and without a player, so the player's choice is carried
    // over.
    Sounds = TSoundOutput(std::move(make));
    Sounds.SetOn(on);
}

void TTorvanelMain::SyncSounds() { Sounds.Play(Eng.TakeSoundCues()); }

void TTorvanelMain::KeepSounds() {
    // Set before the connection below, so restoring the choice does not write it back. The
    // connection made in BuildSoundControls passes it on to Sounds.
    cbSounds->setChecked(Keeper->Settings().Sounds());
    connect(cbSounds, &QCheckBox::toggled, this, [this](bool on) { Keeper->Settings().SetSounds(on); });
}

}  // namespace torvanel
