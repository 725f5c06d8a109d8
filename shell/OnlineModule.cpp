// Loading online play: its module is looked for beside the program (a build
// folder) and in ../lib/torvanel (an installed game), and loaded once.
#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>

#include "shell/Keeper.h"
#include "shell/OnlinePlay.h"
#include "shell/TorvanelMain.h"

namespace torvanel {

void TTorvanelMain::UseOnline(std::unique_ptr<IOnlinePlay> online) {
    OnlinePlayer = std::move(online);
    OnlineChanged();
}

IOnlinePlay* TTorvanelMain::LoadOnline() {
    if (OnlinePlayer) return OnlinePlayer.get();
    const QString dir = QCoreApplication::applicationDirPath();
    const QString name = QStringLiteral("libtorvanel_online.so");
    QString why = QStringLiteral("module introuvable");
    for (const QString& path : {dir + QLatin1Char('/') + name, dir + QStringLiteral("/../lib/torvanel/") + name}) {
        if (!QFileInfo::exists(path)) continue;
        // Stays loaded for the run; every symbol is bound now, so that a
        // module of another build fails here rather than mid-game.
        QLibrary module(path);
        module.setLoadHints(QLibrary::ResolveAllSymbolsHint);
        const auto create = reinterpret_cast<TOnlinePlayFactory>(module.resolve(OnlinePlayFactoryName));
        if (!create) {
            why = module.errorString();
            continue;
        }
        UseOnline(std::unique_ptr<IOnlinePlay>(create(*this)));
        if (Keeper) OnlinePlayer->KeepIn(Keeper->OnlinePath());
        return OnlinePlayer.get();
    }
    // The loader's reason is no sentence of its own.
    if (!why.endsWith(QLatin1Char('.'))) why += QLatin1Char('.');
    ShowMsg("Le jeu en ligne ne peut être chargé\u00A0: " + why.toStdString(), mtWarning);
    return nullptr;
}

}  // namespace torvanel
