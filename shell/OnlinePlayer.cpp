#include "shell/OnlinePlayer.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPainter>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSaveFile>
#include <QVBoxLayout>

#include "play/Invariants.h"
#include "play/Messages.h"
#include "play/PositionIo.h"
#include "rules/NewBoard.h"
#include "shell/ComputerPlayer.h"
#include "shell/Keyring.h"
#include "shell/Settings.h"
#include "shell/TorvanelMain.h"
#include "shell/Widgets.h"

namespace torvanel {

namespace {

const QString InviteBody = QStringLiteral("Invitation à une partie de Torvanel…");
const QString GameBody = QStringLiteral("Une partie de Torvanel est en cours.");

// name@server, without a resource: what a player types for an account.
bool PlainAddress(const QString& jid) {
    // The domain takes only ASCII letters, digits, dots and hyphens, and a slash is refused, so an
    // address with a resource does not pass.
    static const QRegularExpression form(QStringLiteral("^[^@/\\s]+@[A-Za-z0-9.-]+$"));
    return form.match(jid).hasMatch();
}

// Without an at sign indexOf gives -1 and the whole text is returned; addresses reaching this
// through Connect have passed PlainAddress.
QString DomainOf(const QString& jid) { return jid.mid(jid.indexOf(QLatin1Char('@')) + 1).toLower(); }

// The server a connection goes to, as the player named it: "hôte:port", or
// the address's domain.
QString ServerKey(const QString& jid, const QString& server) {
    // The permission for a plain connection is both stored and looked up under this key, so the
    // two must be formed alike. The typed port is part of it: a host with a port and the same host
    // without one are two different keys.
    return server.trimmed().isEmpty() ? DomainOf(jid) : server.trimmed().toLower();
}

// With no slash indexOf gives -1, and left(-1) returns the whole text, so a bare address passes
// through unchanged.
QString BareOf(const QString& jid) { return jid.left(jid.indexOf(QLatin1Char('/'))); }

// "hôte" or "hôte:port" into the account; false when it is neither.
bool ReadServer(const QString& text, TXmppAccount& account) {
    static const QRegularExpression form(QStringLiteral("^([A-Za-z0-9.-]+)(?::([0-9]{1,5}))?$"));
    // Nothing typed is valid and leaves the account's host and port as they were.
    if (text.isEmpty()) return true;
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch()) return false;
    const int port = m.captured(2).isEmpty() ? 0 : m.captured(2).toInt();
    // The pattern lets up to five digits through, so 70000 gets this far and is refused here. A
    // typed 0 is refused too, because Port 0 is what an address without a port gives.
    if (port < 0 || port > 65535 || (!m.captured(2).isEmpty() && port == 0)) return false;
    account.Host = m.captured(1);
    account.Port = quint16(port);
    return true;
}

// A game's identifier: 128 random bits as 32 lowercase hexadecimal digits.
std::string NewGameId() {
    QByteArray bytes(16, '\0');
    // Four 32-bit words fill the 16 bytes, drawn from the operating system's generator rather than
    // a seeded one, so that two games do not share an identifier.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(bytes.data()), 4);
    return bytes.toHex().toStdString();
}

QString SideName(int32_t side) { return side == sdBlue ? QStringLiteral("bleu") : QStringLiteral("vert"); }

bool SameAddress(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// A child widget with the object name the tests find it by.
template <class T, class... TArgs>
T* Named(QWidget* parent, const char* name, TArgs&&... args) {
    // The parent goes last, after the other arguments, as the constructors of Qt's widgets expect.
    auto* w = new T(std::forward<TArgs>(args)..., parent);
    w->setObjectName(QLatin1String(name));
    return w;
}

QLineEdit* AddressLine(QWidget* parent, const char* name) {
    auto* line = Named<QLineEdit>(parent, name);
    line->setPlaceholderText(QStringLiteral("nom@serveur"));
    return line;
}

}  // namespace

QString GroupedFingerprint(const QString& fingerprint) {
    const QString hex = fingerprint.toUpper().remove(QLatin1Char(':'));
    QStringList pairs;
    for (qsizetype i = 0; i + 1 < hex.size(); i += 2) pairs << hex.mid(i, 2);
    QStringList lines;
    for (qsizetype i = 0; i < pairs.size(); i += 16) lines << pairs.mid(i, 16).join(QLatin1Char(':'));
    return lines.join(QStringLiteral(":\n"));
}

// --- the dialog ---

TOnlineDialog::TOnlineDialog(TOnlinePlayer& online, QWidget* parent)
    // A strip of its own, as the message box has: window managers draw
    // minimise and maximise on a dialog whatever it asks for.
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), Online(online) {
    setObjectName(QStringLiteral("OnlineDialog"));
    setWindowTitle(QStringLiteral("Jouer en ligne"));
    setMinimumWidth(480);
    const TCaptionStrip strip = MakeDialogCaptionStrip(*this);
    rCaption = strip.Bar;
    btClose = strip.Close;
    auto* account = new QGroupBox(QStringLiteral("Votre compte XMPP"), this);
    auto* form = new QFormLayout(account);
    eAddress = AddressLine(account, "eAddress");
    form->addRow(QStringLiteral("&Adresse\u00A0:"), eAddress);
    ePassword = Named<QLineEdit>(account, "ePassword");
    ePassword->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("Mot de &passe\u00A0:"), ePassword);
    cbRemember = Named<QCheckBox>(account, "cbRemember", QStringLiteral("&Retenir le mot de passe dans le trousseau"));
    form->addRow(cbRemember);
    eServer = Named<QLineEdit>(account, "eServer");
    eServer->setPlaceholderText(QStringLiteral("facultatif\u00A0: hôte ou hôte:port"));
    form->addRow(QStringLiteral("&Serveur\u00A0:"), eServer);
    btnConnect = Named<QPushButton>(account, "btnConnect", QStringLiteral("Se &connecter"));
    pbConnecting = new QProgressBar(account);
    pbConnecting->setRange(0, 0);
    pbConnecting->setTextVisible(false);
    pbConnecting->setMaximumHeight(12);
    auto* row = new QHBoxLayout;
    row->addWidget(btnConnect);
    row->addWidget(pbConnecting, 1);
    form->addRow(row);
    lStatus = Named<QLabel>(account, "lStatus");
    lStatus->setWordWrap(true);
    // What a server says is shown as it is, never read as markup.
    lStatus->setTextFormat(Qt::PlainText);
    lStatus->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Room for the longest status, so that a notice coming or going never
    // moves the buttons.
    lStatus->setMinimumHeight(lStatus->fontMetrics().lineSpacing() * 4);
    lStatus->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    form->addRow(lStatus);
    lFingerprint = Named<QLabel>(account, "lFingerprint");
    lFingerprint->setTextFormat(Qt::PlainText);
    lFingerprint->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    lFingerprint->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    form->addRow(lFingerprint);
    btnTrust =
        Named<QPushButton>(account, "btnTrust", QStringLiteral("Faire con&fiance à ce certificat pour ce serveur"));
    form->addRow(btnTrust);
    btnPlain =
        Named<QPushButton>(account, "btnPlain", QStringLiteral("Se connecter sans chiffrement à ce serveur &local"));
    form->addRow(btnPlain);
    btnCertificates = Named<QPushButton>(account, "btnCertificates", QStringLiteral("Certificats de confiance…"));
    form->addRow(btnCertificates);

    auto* invite = new QGroupBox(QStringLiteral("Inviter un ami"), this);
    auto* inviteForm = new QFormLayout(invite);
    eFriend = AddressLine(invite, "eFriend");
    inviteForm->addRow(QStringLiteral("Adresse de l'a&mi\u00A0:"), eFriend);
    cbColour = Named<QComboBox>(invite, "cbColour");
    cbColour->addItems({QStringLiteral("Bleu"), QStringLiteral("Vert")});
    inviteForm->addRow(QStringLiteral("Vous &jouez\u00A0:"), cbColour);
    cbIBegin = Named<QCheckBox>(invite, "cbIBegin", QStringLiteral("Vous comme&ncez"));
    cbIBegin->setChecked(true);
    inviteForm->addRow(cbIBegin);
    btnInvite = Named<QPushButton>(invite, "btnInvite", QStringLiteral("&Inviter"));
    btnCancelInvite = Named<QPushButton>(invite, "btnCancelInvite", QStringLiteral("Re&tirer l'invitation"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnInvite);
    buttons->addWidget(btnCancelInvite);
    inviteForm->addRow(buttons);

    auto* close = new QPushButton(QStringLiteral("Fermer"), this);
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    // Enter acts on the field it is pressed in, never also on a default
    // button: in the password it would connect and at once disconnect.
    for (QPushButton* b : findChildren<QPushButton*>()) b->setAutoDefault(false);
    close->setAutoDefault(false);
    QVBoxLayout* layout = DialogBody(*this, rCaption);
    layout->addWidget(account);
    layout->addWidget(invite);
    layout->addWidget(close, 0, Qt::AlignRight);

    connect(btnConnect, &QPushButton::clicked, this, [this] {
        if (Online.Connected() || Online.Connecting())
            Online.Disconnect();
        else
            Online.Connect(eAddress->text().trimmed(), ePassword->text(), eServer->text().trimmed(),
                           cbRemember->isChecked());
    });
    connect(ePassword, &QLineEdit::returnPressed, this, [this] {
        if (!Online.Connected() && !Online.Connecting()) btnConnect->click();
    });
    connect(eFriend, &QLineEdit::returnPressed, this, [this] {
        if (btnInvite->isEnabled()) btnInvite->click();
    });
    connect(btnCertificates, &QPushButton::clicked, this, &TOnlineDialog::ShowCertificates);
    connect(btnTrust, &QPushButton::clicked, this, [this] { Online.TrustCertificate(); });
    connect(btnPlain, &QPushButton::clicked, this, [this] { Online.AllowPlainConnection(); });
    connect(btnInvite, &QPushButton::clicked, this, [this] {
        Online.Invite(eFriend->text().trimmed(), cbColour->currentIndex() == 0 ? sdBlue : sdGreen,
                      cbIBegin->isChecked());
    });
    connect(btnCancelInvite, &QPushButton::clicked, this, [this] { Online.CancelInvitation(); });
    Refresh();
}

void TOnlineDialog::paintEvent(QPaintEvent* ev) {
    QDialog::paintEvent(ev);
    // A thin frame in place of the system's.
    QPainter p(this);
    p.setPen(QColor(0x7A, 0x8C, 0xA8));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void TOnlineDialog::Refresh() {
    const bool up = Online.Connected(), busy = Online.Connecting();
    btnConnect->setText(up || busy ? QStringLiteral("Se &déconnecter") : QStringLiteral("Se &connecter"));
    for (QWidget* w : {static_cast<QWidget*>(eAddress), static_cast<QWidget*>(ePassword),
                       static_cast<QWidget*>(eServer), static_cast<QWidget*>(cbRemember)})
        w->setEnabled(!up && !busy);
    pbConnecting->setVisible(busy);
    QString status = Online.ConnectionLine();
    if (!Online.LastLine().isEmpty()) status += QLatin1Char('\n') + Online.LastLine();
    lStatus->setText(status);
    lFingerprint->setText(GroupedFingerprint(Online.UntrustedFingerprint()));
    lFingerprint->setVisible(!Online.UntrustedFingerprint().isEmpty());
    btnTrust->setVisible(!Online.UntrustedFingerprint().isEmpty());
    btnPlain->setVisible(Online.PlainOffered());
    const bool free = up && !Online.InGame() && !Online.Inviting();
    for (QWidget* w : {static_cast<QWidget*>(eFriend), static_cast<QWidget*>(cbColour), static_cast<QWidget*>(cbIBegin),
                       static_cast<QWidget*>(btnInvite)})
        w->setEnabled(free);
    btnCancelInvite->setVisible(Online.Inviting());
    // A status of more lines, or a button shown, needs more height than the
    // dialog has: it grows so that nothing is cut.
    layout()->activate();
    const int needed = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width()) : sizeHint().height();
    if (height() < needed) resize(width(), needed);
}

void TOnlineDialog::ShowCertificates() {
    QDialog box(this);
    box.setObjectName(QStringLiteral("CertificatesDialog"));
    box.setWindowTitle(QStringLiteral("Certificats de confiance"));
    auto* layout = new QVBoxLayout(&box);
    auto* list = Named<QListWidget>(&box, "lwCertificates");
    list->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    list->setAlternatingRowColors(true);
    auto fill = [list] {
        list->clear();
        for (const auto& [server, fingerprint] : TSettings().AllTrustedCertificates()) {
            auto* item = new QListWidgetItem(server + QLatin1Char('\n') + GroupedFingerprint(fingerprint), list);
            item->setData(Qt::UserRole, server);
            item->setData(Qt::UserRole + 1, fingerprint);
        }
        if (list->count() == 0) new QListWidgetItem(QStringLiteral("Aucun certificat n'a reçu votre confiance."), list);
    };
    fill();
    layout->addWidget(list);
    auto* buttons = new QHBoxLayout;
    auto* forget = Named<QPushButton>(&box, "btnForget", QStringLiteral("&Oublier ce certificat"));
    auto* done = new QPushButton(QStringLiteral("Fermer"), &box);
    buttons->addWidget(forget);
    buttons->addStretch(1);
    buttons->addWidget(done);
    layout->addLayout(buttons);
    connect(forget, &QPushButton::clicked, &box, [list, fill] {
        const QListWidgetItem* item = list->currentItem();
        if (!item || item->data(Qt::UserRole).toString().isEmpty()) return;
        TSettings().ForgetCertificate(item->data(Qt::UserRole).toString(), item->data(Qt::UserRole + 1).toString());
        fill();
    });
    connect(done, &QPushButton::clicked, &box, &QDialog::accept);
    box.resize(560, 300);
    box.exec();
}

// --- the player ---

TOnlinePlayer::TOnlinePlayer(TTorvanelMain& window) : Window(window), Eng(window.Engine()) {
    StepTimer.setSingleShot(true);
    connect(&StepTimer, &QTimer::timeout, this, &TOnlinePlayer::Step);
    NoticeTimer.setSingleShot(true);
    // Long enough to be read when one looks back at the board.
    NoticeTimer.setInterval(30000);
    connect(&NoticeTimer, &QTimer::timeout, this, [this] {
        Notice.clear();
        Changed();
    });
}

TOnlinePlayer::~TOnlinePlayer() {
    // Whoever waits on an invitation of this side is told it is over.
    TGameMessage m;
    m.Seq = Outgoing ? 2 : 1;
    m.Kind = Outgoing ? gmkCancel : gmkDecline;
    if (Outgoing || Incoming) {
        m.Game = Outgoing ? Outgoing->Game : Incoming->Invite.Game;
        SendTo(Outgoing ? Outgoing->To : BareOf(Incoming->From), m, GameBody, Outgoing ? dlLiveOnly : dlKept);
    }
}

void TOnlinePlayer::ShowDialog() {
    // The fields are filled from the settings only when the dialog is made, so opening it again
    // keeps what the player has typed.
    if (!Form) {
        Form = std::make_unique<TOnlineDialog>(*this, &Window);
        const TSettings settings;
        Form->eAddress->setText(settings.XmppAddress());
        Form->eServer->setText(settings.XmppServer());
        if (!settings.XmppAddress().isEmpty()) {
            ReadKeptPassword(settings.XmppAddress(), this, [this](std::optional<QString> kept) {
                // The keyring answers later, when the player may already have typed a password;
                // that one is not overwritten.
                if (!kept || !Form || !Form->ePassword->text().isEmpty()) return;
                Form->ePassword->setText(*kept);
                Form->cbRemember->setChecked(true);
            });
        }
    }
    Form->Refresh();
    Form->show();
    Form->raise();
    Form->activateWindow();
}

void TOnlinePlayer::MakeLink() {
    if (Link) return;
    Link = std::make_unique<TXmppLink>();
    Link->Connected = [this] { OnConnected(); };
    Link->Failed = [this](TXmppFailure why, const QString& detail, const QString& fp) { OnFailed(why, detail, fp); };
    Link->Disconnected = [this] {
        Busy = false;
        Line = QStringLiteral("Déconnecté.");
        Changed();
    };
    Link->GameReceived = [this](const QString& from, const QString& payload) { OnReceived(from, payload); };
    Link->Reconnecting = [this](const QString& detail) {
        Busy = true;
        Line = QStringLiteral("Connexion perdue (%1)\u00A0: reconnexion…").arg(detail);
        Changed();
    };
    Link->PeerPresence = [this](const QString& jid, bool online) { OnPeerPresence(jid, online); };
    if (PingMs > 0) Link->SetPingInterval(PingMs);
}

void TOnlinePlayer::OnPeerPresence(const QString& bareJid, bool online) {
    if (Game && SameAddress(bareJid, PeerJid)) PeerOnline = online;
    if (!online && Outgoing && SameAddress(bareJid, Outgoing->To)) {
        // Nobody there to answer: the invitation ends, and is withdrawn in
        // case the friend's program only paused.
        const QString to = Outgoing->To;
        CancelInvitation();
        SetNotice(QStringLiteral("%1 n'est pas en ligne\u00A0: invitation retirée.").arg(to));
        return;
    }
    if (!online && Incoming && SameAddress(bareJid, BareOf(Incoming->From))) {
        Incoming.reset();
        if (InvitationBox) InvitationBox->close();
        UnwatchInvitation(bareJid);
        SetNotice(QStringLiteral("%1 n'est plus en ligne\u00A0: son invitation est retirée.").arg(bareJid));
        return;
    }
    Changed();
}

void TOnlinePlayer::WatchInvitation(const QString& bareJid) {
    if (Link && !(Game && SameAddress(bareJid, PeerJid))) Link->WatchPeer(bareJid);
}

void TOnlinePlayer::UnwatchInvitation(const QString& bareJid) {
    if (Link && !(Game && SameAddress(bareJid, PeerJid))) Link->UnwatchPeer(bareJid);
}

void TOnlinePlayer::Connect(const QString& jid, const QString& password, const QString& server, bool remember) {
    TXmppAccount account;
    if (!PlainAddress(jid)) {
        Line = QStringLiteral("Adresse invalide\u00A0: écrivez nom@serveur.");
        Changed();
        return;
    }
    if (!ReadServer(server, account)) {
        Line = QStringLiteral("Serveur invalide\u00A0: écrivez un nom d'hôte, suivi s'il le faut de :port.");
        Changed();
        return;
    }
    if (password.isEmpty()) {
        Line = QStringLiteral("Entrez le mot de passe du compte.");
        Changed();
        return;
    }
    Jid = jid;
    Password = password;
    Server = server;
    Remember = remember;
    account.Jid = jid;
    account.Password = password;
    account.CaFile = CaFile;
    for (const QString& fp : TSettings().TrustedCertificates(ServerKey(jid, server)))
        account.TrustedFingerprints.insert(fp);
    account.PlainOnLoopback = TSettings().PlainAllowed(ServerKey(jid, server));
    MakeLink();
    Busy = true;
    Fingerprint.clear();
    PlainChoice = false;
    Line = QStringLiteral("Connexion à %1…").arg(DomainOf(jid));
    Link->Connect(account);
    Changed();
}

void TOnlinePlayer::Disconnect() {
    if (Link) Link->Disconnect();
    Busy = false;
    Line = QStringLiteral("Déconnecté.");
    Changed();
}

void TOnlinePlayer::OnConnected() {
    Busy = false;
    Line = QStringLiteral("Connecté\u00A0: %1").arg(BareOf(Link->BoundJid()));
    // Address and server are saved only after a successful connection, so a mistyped one does not
    // replace the last that worked.
    TSettings settings;
    settings.SetXmppAddress(Jid);
    settings.SetXmppServer(Server);
    // The box decides both ways: connecting with it unticked also deletes a password kept earlier
    // for this address.
    if (Remember) {
        KeepPassword(Jid, Password, this, [this](bool kept, const QString&) {
            if (!kept) SetNotice(QStringLiteral("Aucun trousseau ne répond\u00A0: le mot de passe sera redemandé."));
        });
    } else {
        ForgetPassword(Jid, this);
    }
    // Back after a drop or a restart: each side says where it stands.
    if (Game) {
        Link->WatchPeer(PeerJid);
        Send(Game->Sync());
        Keep();
    }
    Changed();
}

void TOnlinePlayer::OnFailed(TXmppFailure why, const QString& detail, const QString& fingerprint) {
    Busy = false;
    switch (why) {
    case xfCertificate:
        Fingerprint = fingerprint;
        // The fingerprint itself is shown whole below the line.
        Line = QStringLiteral(
            "Le certificat du serveur n'est garanti par aucune autorité reconnue. Comparez son empreinte "
            "SHA-256 avec celle que donne l'administrateur du serveur\u00A0:");
        break;
    case xfAuthentication:
        Line = QStringLiteral("Le serveur a refusé l'adresse ou le mot de passe.");
        break;
    case xfProtocol:
        // The client's line says it whole.
        Line = detail;
        break;
    case xfNoEncryption: {
        // A plain connection is offered for a server on this machine only:
        // anywhere else, what it carries could be read on the way.
        TXmppAccount account;
        account.Jid = Jid;
        PlainChoice = ReadServer(Server, account) && IsLoopbackServer(account);
        Line = PlainChoice ? QStringLiteral(
                                 "Le serveur n'offre pas de connexion chiffrée. Il est sur cette machine\u00A0: "
                                 "vous pouvez vous y connecter sans chiffrement.")
                           : QStringLiteral("Le serveur n'offre pas de connexion chiffrée\u00A0: connexion refusée.");
        break;
    }
    default:
        Line = QStringLiteral("Serveur introuvable ou réseau coupé\u00A0: %1").arg(detail);
        break;
    }
    Changed();
}

// Acts only after a failure that set PlainChoice. The permission is stored first because Connect
// reads it back from the settings; connecting before that would fail in the same way again.
void TOnlinePlayer::AllowPlainConnection() {
    if (!PlainChoice || Jid.isEmpty()) return;
    TSettings().AllowPlain(ServerKey(Jid, Server));
    PlainChoice = false;
    Connect(Jid, Password, Server, Remember);
}

void TOnlinePlayer::TrustCertificate() {
    if (Fingerprint.isEmpty() || Jid.isEmpty()) return;
    TSettings().TrustCertificate(ServerKey(Jid, Server), Fingerprint);
    Fingerprint.clear();
    Connect(Jid, Password, Server, Remember);
}

QString TOnlinePlayer::PeerAddress() const {
    return Game ? QString::fromStdString(BareAddress(PeerJid.toStdString())) : QString();
}

void TOnlinePlayer::SendTo(const QString& to, const TGameMessage& m, const QString& body, TDelivery delivery) {
    // Not connected: a game's message stays among those sent, and goes again
    // once both sides compare where they stand.
    if (Link) Link->SendGame(to, FormatGameMessage(m), body, delivery);
}

void TOnlinePlayer::Send(const TGameMessage& m) { SendTo(PeerJid, m, GameBody); }

// --- invitations ---

bool TOnlinePlayer::Invite(const QString& friendJid, int32_t side, bool iBegin) {
    auto refuse = [this](const QString& line) {
        SetNotice(line);
        return false;
    };
    if (!Connected()) return refuse(QStringLiteral("Connectez-vous d'abord."));
    if (Game || Outgoing) return refuse(QStringLiteral("Une seule partie en ligne à la fois."));
    if (!PlainAddress(friendJid))
        return refuse(QStringLiteral("Adresse de l'ami invalide\u00A0: écrivez nom@serveur."));
    if (friendJid.compare(Jid, Qt::CaseInsensitive) == 0)
        return refuse(QStringLiteral("Invitez un autre compte que le vôtre."));
    if (SidePlays(Eng.State.GameMode) && Window.ShowMsg(msg::AbandonGame, mtQuestion) != mrYes) return false;
    TDoorGrid doors{};
    TRandom rng(QRandomGenerator::system()->generate());
    DrawNewDoors(doors, rng);
    TOutgoing out;
    out.To = friendJid;
    out.Game = NewGameId();
    out.Side = side;
    out.Start = FreshPosition(doors, iBegin ? side : OtherSide(side));
    TGameMessage m;
    m.Kind = gmkInvite;
    m.Game = out.Game;
    m.Seq = 1;
    m.Text = FormatPosition(out.Start);
    m.Side = OtherSide(side);
    Outgoing = out;
    // A friend who is not connected is told nothing: the server keeps no
    // invitation for later. The friend's presence tells whether anybody is
    // there to answer (the friend's program follows the inviter's once the
    // invitation has come).
    SendTo(friendJid, m, InviteBody, dlLiveOnly);
    WatchInvitation(friendJid);
    Notice.clear();
    Changed();
    return true;
}

void TOnlinePlayer::CancelInvitation() {
    if (!Outgoing) return;
    TGameMessage m;
    m.Kind = gmkCancel;
    m.Game = Outgoing->Game;
    m.Seq = 2;
    SendTo(Outgoing->To, m, GameBody, dlLiveOnly);
    const QString to = Outgoing->To;
    Outgoing.reset();
    UnwatchInvitation(to);
    SetNotice(QStringLiteral("Invitation retirée."));
}

void TOnlinePlayer::ShowInvitation() {
    // Incoming must be set before this call; OnGameMessage fills it just before.
    const TIncoming& in = *Incoming;
    const int32_t mine = in.Invite.Side;
    const QString from = BareOf(in.From);
    QString text =
        QStringLiteral("%1 vous invite à une partie de Torvanel.\nVous jouez %2\u00A0; %3.")
            .arg(from, SideName(mine),
                 in.Start.Side == mine ? QStringLiteral("vous commencez") : QStringLiteral("votre ami commence"));
    if (SidePlays(Eng.State.GameMode)) text += QStringLiteral("\nLa partie en cours sera abandonnée.");
    auto* box =
        new QMessageBox(QMessageBox::Question, QStringLiteral("Invitation"), text, QMessageBox::NoButton, &Window);
    box->setObjectName(QStringLiteral("InvitationBox"));
    box->setTextFormat(Qt::PlainText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->addButton(QStringLiteral("&Accepter"), QMessageBox::AcceptRole);
    box->addButton(QStringLiteral("Re&fuser"), QMessageBox::RejectRole);
    connect(box, &QMessageBox::buttonClicked, this,
            [this, box](QAbstractButton* b) { AnswerInvitation(box->buttonRole(b) == QMessageBox::AcceptRole); });
    InvitationBox = box;
    // open() returns at once, and the answer comes through buttonClicked. Messages are still
    // handled meanwhile, so the friend can withdraw the invitation while the box is up.
    box->open();
}

void TOnlinePlayer::AnswerInvitation(bool accept) {
    if (!Incoming) return;
    const TIncoming in = *Incoming;
    Incoming.reset();
    if (InvitationBox) InvitationBox->close();
    TGameMessage m;
    m.Kind = accept ? gmkAccept : gmkDecline;
    m.Game = in.Invite.Game;
    m.Seq = 1;
    SendTo(BareOf(in.From), m, GameBody);
    if (accept)
        StartGame(in.Invite.Game, in.From, in.Invite.Side, in.Start);
    else
        UnwatchInvitation(BareOf(in.From));
    Changed();
}

// --- what comes in ---

void TOnlinePlayer::OnReceived(const QString& from, const QString& payload) {
    std::string why;
    const auto m = ParseGameMessage(payload, &why);
    // An unreadable message is reported and dropped before it can reach the game, which stays as
    // it was.
    if (!m) {
        SetNotice(
            QStringLiteral("Message illisible de %1 ignoré (%2).").arg(BareOf(from), QString::fromStdString(why)));
        return;
    }
    OnGameMessage(from, *m);
}

void TOnlinePlayer::OnGameMessage(const QString& from, const TGameMessage& m) {
    const QString bare = BareOf(from);
    switch (m.Kind) {
    case gmkInvite: {
        // One game at a time: an invitation that comes while busy is
        // declined at once.
        const auto start = ParsePosition(m.Text);
        const bool fresh = start && start->State.GameMode == gmFreshBoard;
        // Two friends who invite each other at once: the invitation of the
        // lower address wins on both sides, so that they play one game.
        if (!Game && !Incoming && fresh && Outgoing && SameAddress(Outgoing->To, bare) && Link &&
            BareOf(Link->BoundJid()).toLower() > bare.toLower()) {
            Outgoing.reset();
            Incoming = TIncoming{from, m, *start};
            AnswerInvitation(true);
            SetNotice(QStringLiteral("Vos invitations se sont croisées\u00A0: celle de %1 est acceptée.").arg(bare));
            return;
        }
        if (Game || Outgoing || Incoming || !fresh) {
            if (Incoming && Incoming->Invite.Game == m.Game) return;
            TGameMessage no;
            no.Kind = gmkDecline;
            no.Game = m.Game;
            no.Seq = 1;
            SendTo(bare, no, GameBody);
            if (!fresh)
                SetNotice(QStringLiteral("Invitation de %1 refusée\u00A0: son plateau n'est pas neuf.").arg(bare));
            return;
        }
        Incoming = TIncoming{from, m, *start};
        // The inviter is followed: gone, its invitation goes too.
        WatchInvitation(bare);
        ShowInvitation();
        return;
    }
    case gmkCancel:
        if (Incoming && Incoming->Invite.Game == m.Game && BareOf(Incoming->From) == bare) {
            Incoming.reset();
            if (InvitationBox) InvitationBox->close();
            UnwatchInvitation(bare);
            SetNotice(QStringLiteral("%1 a retiré son invitation.").arg(bare));
        } else if (Game && Game->Game() == m.Game && SameAddress(PeerJid, bare) && Game->ReceivedCount() == 0 &&
                   Game->Recorder().Record().Turns.empty()) {
            // Accepted here after it was withdrawn there.
            Withdrawn(bare);
        }
        return;
    case gmkAccept:
    case gmkDecline:
        if (Outgoing && Outgoing->Game == m.Game && Outgoing->To.compare(bare, Qt::CaseInsensitive) == 0) {
            const TOutgoing out = *Outgoing;
            Outgoing.reset();
            if (m.Kind == gmkAccept) {
                StartGame(out.Game, from, out.Side, out.Start);
            } else {
                UnwatchInvitation(bare);
                SetNotice(QStringLiteral("%1 a refusé l'invitation.").arg(bare));
            }
            Changed();
            return;
        }
        if (m.Kind == gmkAccept && !(Game && Game->Game() == m.Game)) {
            // An answer to an invitation withdrawn, or never made here: the
            // friend is told, so that no game begins on one side only.
            TGameMessage no;
            no.Kind = gmkCancel;
            no.Game = m.Game;
            no.Seq = 2;
            SendTo(bare, no, GameBody);
            SetNotice(QStringLiteral("%1 a accepté une invitation retirée\u00A0: la partie n'a pas lieu.").arg(bare));
            return;
        }
        if (m.Kind == gmkDecline && !(Game && Game->Game() == m.Game)) return;  // of an invitation given up here
        break;
    default:
        break;
    }
    if (!Game) return;
    const TReceived r = Game->Receive(from.toStdString(), m);
    for (const TGameMessage& reply : r.Reply) Send(reply);
    if (r.Stopped) {
        // The stop that tells the peer went with the replies.
        Stop(QString::fromStdString(r.Line));
        return;
    }
    Keep();
    if (r.Kind == rkRefused) {
        SetNotice(QString::fromStdString(r.Line));
        return;
    }
    if (r.Kind != rkTaken) return;
    if (r.Action) Queue.push_back({pkAction, *r.Action});
    if (r.TakenBack) Queue.push_back({pkUndo, {}});
    if (r.TurnOver) Queue.push_back({pkDone, {}});
    if (Game->PeerResigned()) {
        Queue.clear();
        KeepFinished(TGameEnd::Abandoned, OtherSide(Game->Side()));
        EndGame();
        Window.ShowMsg("Votre adversaire a abandonné la partie\u00A0: vous avez gagné\u00A0!", mtFlag);
        // A new board, as after any game's end.
        TDoorGrid doors{};
        TRandom rng(QRandomGenerator::system()->generate());
        DrawNewDoors(doors, rng);
        Window.Run([&] {
            LoadPosition(Eng, FreshPosition(doors, sdBlue));
            Window.InvalidateBoard();
        });
        return;
    }
    if (!StepTimer.isActive()) StepTimer.start(!Eng.OpponentActionUnderway() && Queue.size() == 1 ? 0 : PauseMs);
    Changed();
}

// --- the game ---

void TOnlinePlayer::StartGame(const std::string& id, const QString& peer, int32_t side, const TPosition& start) {
    Outgoing.reset();
    Incoming.reset();
    // The game on this screen gives way to the online one.
    if (SidePlays(Eng.State.GameMode)) Window.GameFinished(Eng.Session.Record(), TGameEnd::Abandoned, 0);
    PeerJid = BareOf(peer);
    Game.emplace(id, PeerJid.toStdString(), side, start, false);
    KeptRevision.reset();
    TakeBoard(start, start.Side);
    if (!Game) return;
    // They are connected, having just answered.
    PeerOnline = true;
    // The line under the controls names the friend and the colour.
    SetNotice(QStringLiteral("La partie en ligne commence."));
    if (Form) Form->hide();
    Keep();
    Changed();
}

void TOnlinePlayer::TakeBoard(const TPosition& position, int32_t beginner) {
    const int32_t side = Game->Side();
    Queue.clear();
    Window.Computer().Suspend(true);
    Eng.SetSeats(OtherSide(side), TSeat::Peer, beginner != side);
    // The peer may not be begun on until it says it is done.
    const auto& turns = Game->Recorder().Record().Turns;
    Eng.SetPeerHoldsTurn(!(Game->TurnClosed() && !turns.empty() && turns.back().Side == OtherSide(side)));
    Eng.SetPersonHandedOver(Game->TurnClosed() && !turns.empty() && turns.back().Side == side);
    // A move or a pellet use of the game on the board ends first.
    bool loaded = false;
    Board.reset();
    FinishedKept = false;
    Window.Run([&] {
        loaded = LoadPosition(Eng, position);
        Window.InvalidateBoard();
    });
    if (loaded) Board = Eng.GameNumber();
    if (!loaded) {
        Stop(QStringLiteral("le plateau de la partie en ligne n'a pu être posé."));
        return;
    }
    // The friend's presence from now on.
    if (Link) Link->WatchPeer(PeerJid);
}

bool TOnlinePlayer::Resume() {
    if (Game || KeptPath.isEmpty() || !QFile::exists(KeptPath)) return false;
    QFile file(KeptPath);
    std::string why = "fichier illisible";
    std::optional<TOnlineGame> kept;
    if (file.open(QIODevice::ReadOnly) && file.size() <= (4 << 20)) {
        const QByteArray text = file.readAll();
        kept = TOnlineGame::Restore(std::string_view(text.constData(), size_t(text.size())), &why);
    }
    file.close();
    if (!kept) {
        SetAside();
        SetNotice(QStringLiteral("La partie en ligne gardée ne peut être reprise\u00A0: %1")
                      .arg(QString::fromStdString(why)));
        return false;
    }
    Game = std::move(kept);
    KeptRevision = Game->Revision();
    PeerJid = QString::fromStdString(Game->Peer());
    PeerOnline = false;
    TakeBoard(Game->Recorder().Position(), Game->Recorder().Record().Start.Side);
    if (!Game) return false;
    SetNotice(QStringLiteral("Partie en ligne avec %1\u00A0: elle reprend une fois connecté.").arg(PeerJid));
    // With the password kept, connect at once; else the player gives it.
    const TSettings settings;
    const QString jid = settings.XmppAddress(), server = settings.XmppServer();
    ShowDialog();
    if (!jid.isEmpty())
        ReadKeptPassword(jid, this, [this, jid, server](std::optional<QString> pw) {
            if (pw && !Connected() && !Busy) Connect(jid, *pw, server, true);
        });
    Changed();
    return true;
}

void TOnlinePlayer::Keep() {
    if (KeptPath.isEmpty()) return;
    if (!Game) {
        QFile::remove(KeptPath);
        KeptRevision.reset();
        return;
    }
    // Written only when the game moved: what a peer sends again or what is
    // refused writes nothing.
    if (KeptRevision == Game->Revision()) return;
    KeptRevision = Game->Revision();
    QDir().mkpath(QFileInfo(KeptPath).absolutePath());
    QSaveFile file(KeptPath);
    const std::string text = Game->SaveText();
    if (!file.open(QIODevice::WriteOnly) || file.write(text.data(), qint64(text.size())) != qint64(text.size()) ||
        !file.commit())
        qWarning("torvanel: the online game could not be kept in %s", qUtf8Printable(KeptPath));
}

void TOnlinePlayer::EndGame() {
    if (Game && Link) Link->UnwatchPeer(PeerJid);
    Game.reset();
    Keep();
    Queue.clear();
    StepTimer.stop();
    Eng.SetSeats(0, TSeat::Person, false);
    Window.Computer().Suspend(false);
    Changed();
}

QString TOnlinePlayer::SetAside() {
    if (KeptPath.isEmpty() || !QFile::exists(KeptPath)) return {};
    const QFileInfo kept(KeptPath);
    const QString stem = kept.dir().filePath(kept.completeBaseName() + QLatin1Char('-') +
                                             QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")));
    QString aside = stem + QStringLiteral(".txt");
    for (int n = 2; QFile::exists(aside); ++n) aside = stem + QStringLiteral("-%1.txt").arg(n);
    if (!QFile::rename(KeptPath, aside)) return {};
    KeptRevision.reset();
    return aside;
}

void TOnlinePlayer::Stop(const QString& why) {
    // The peer is told, unless it was the peer that stopped the game; then
    // nothing more goes out or comes in for this game. The game as kept is
    // set aside for the player; the board is given back once the engine
    // call under way is over.
    if (Game && !Game->Halted()) Send(Game->Halt());
    KeepFinished(TGameEnd::Stopped, 0);
    const QString aside = SetAside();
    Game.reset();
    Keep();
    Queue.clear();
    StepTimer.stop();
    QString line = QStringLiteral("La partie en ligne est arrêtée\u00A0: %1").arg(why);
    if (!aside.isEmpty())
        line += QStringLiteral(" Elle est gardée de côté dans %1.").arg(QDir::toNativeSeparators(aside));
    SetNotice(line);
    QTimer::singleShot(0, this, [this] {
        EndGame();
        Window.ShowMsg(Notice.toStdString(), mtWarning);
    });
}

// The side that took the action: its pawn's, or for a yellow pellet the
// side whose turn it is (a winning move may have ended the game already).
int32_t TOnlinePlayer::SideOf(const TTurnAction& a) const {
    return a.Pawn != 0 ? SideOfPawn(a.Pawn) : Eng.State.GameMode;
}

void TOnlinePlayer::ActionDone(const TTurnAction& a) {
    // The peer's actions played here come back too: they are in the game.
    if (!Game || SideOf(a) != Game->Side()) {
        KeepIfWon();
        return;
    }
    std::string why;
    const auto m = Game->Act(a, &why);
    SendOwn(m, why);
    KeepIfWon();
}

void TOnlinePlayer::KeepIfWon() {
    if (!Game || Game->Recorder().Position().State.GameMode != gmNoGame) return;
    const auto& turns = Game->Recorder().Record().Turns;
    if (!turns.empty()) KeepFinished(TGameEnd::Won, turns.back().Side);
}

void TOnlinePlayer::KeepFinished(TGameEnd end, int32_t side) {
    if (!Game || !Board || FinishedKept) return;
    FinishedKept = true;
    THistoryEntry e;
    e.Record = Game->Recorder().Record();
    e.End = end;
    e.Side = side;
    THistorySide& peer = Game->Side() == sdBlue ? e.Green : e.Blue;
    peer.Kind = TSeatKind::Online;
    peer.Address = PeerJid.toStdString();
    Window.KeepFinished(std::move(e), *Board);
}

void TOnlinePlayer::ActionTakenBack(const TTurnAction& a) {
    if (!Game || SideOf(a) != Game->Side()) return;
    std::string why;
    const auto m = Game->TakeBack(&why);
    SendOwn(m, why);
}

void TOnlinePlayer::SendOwn(const std::optional<TGameMessage>& m, const std::string& why) {
    // No message means the game refused what the board has already done. The two no longer agree,
    // so the game is stopped rather than played on.
    if (!m) {
        Stop(QString::fromStdString(why));
        return;
    }
    Send(*m);
    Keep();
    Changed();
}

void TOnlinePlayer::BoardReplaced() {
    if (!Game) return;
    // A won game ends as it is; any other new board gives the game up.
    if (Game->Recorder().Position().State.GameMode != gmNoGame) {
        Send(Game->Resign());
        KeepFinished(TGameEnd::Abandoned, Game->Side());
    }
    EndGame();
}

void TOnlinePlayer::Poll() {
    // This side's budget is spent and its moment to take back or to spend a
    // late yellow pellet is over: the turn passes, on this board too.
    if (!Game || !Queue.empty() || Eng.OpponentActionUnderway() || !Game->MayDo()) return;
    if (Window.InEvent() || !EngineAtRest(Eng) || Eng.Input.LMouseIsDown || Eng.Input.KeyHeld ||
        !Eng.ComputerMayBegin() || Eng.State.GameMode != Game->Side())
        return;
    const auto done = Game->Done();
    if (!done) return;
    Send(*done);
    Keep();
    // The turn passes when the peer selects one of its pawns, as on the
    // peer's screen; until then this side may no longer act.
    Window.Run([&] { Eng.SetPersonHandedOver(true); });
    // A turn given up as it begins sends nothing: the rules pass it here at
    // once, as they do there, and the turn comes back to this side.
    const int32_t peer = OtherSide(Game->Side());
    const auto here = ReadPosition(Eng);
    if (here && PositionToPlay(*here).Side != peer)
        for (const int32_t pawn : {FirstPawnOf(peer), FirstPawnOf(peer) + 1}) {
            bool played = false;
            Window.Run([&] { played = Eng.OpponentSelects(pawn); });
            if (played) break;
        }
    Changed();
}

void TOnlinePlayer::Step() {
    if (!Game) return;
    if (Window.InEvent() || Eng.OpponentActionUnderway() || Eng.Input.LMouseIsDown || Eng.Input.KeyHeld) {
        StepTimer.start(40);
        return;
    }
    if (Queue.empty()) {
        Changed();
        return;
    }
    const TPeerItem item = Queue.front();
    Queue.pop_front();
    if (item.Kind == pkDone) {
        Eng.SetPeerHoldsTurn(false);
        Window.Run([] {});
        StepTimer.start(0);
        return;
    }
    if (item.Kind == pkUndo) {
        bool played = false;
        Window.Run([&] { played = Eng.PlayComputerUndo(); });
        if (!played) {
            Stop(QStringLiteral("l'annulation reçue ne peut être jouée sur ce plateau."));
            return;
        }
        StepTimer.start(PauseMs);
        return;
    }
    // The friend's action, checked by the rules on arrival, goes to the
    // engine whole.
    Eng.SetPeerHoldsTurn(true);
    bool played = false;
    Window.Run([&] { played = Eng.PlayOpponentAction(item.Action); });
    if (!played) {
        Stop(QStringLiteral("l'action reçue ne peut être jouée sur ce plateau."));
        return;
    }
    if (!Game) return;
    StepTimer.start(PauseMs);
}

void TOnlinePlayer::Withdrawn(const QString& bare) {
    EndGame();
    SetNotice(QStringLiteral("%1 avait retiré son invitation\u00A0: la partie n'a pas lieu.").arg(bare));
    QTimer::singleShot(0, this, [this, line = Notice] { Window.ShowMsg(line.toStdString(), mtInformation); });
}

bool TOnlinePlayer::MyTurn() const {
    if (!Game || !Queue.empty() || Eng.OpponentActionUnderway()) return false;
    const TPosition& p = Game->Recorder().Position();
    if (p.State.GameMode == gmNoGame) return false;
    const auto& turns = Game->Recorder().Record().Turns;
    if (p.State.GameMode == gmFreshBoard || turns.empty()) return p.Side == Game->Side();
    // This side's turn under way, its budget not spent; or the peer's turn
    // over, the peer having said so.
    if (turns.back().Side == Game->Side()) return !Game->TurnClosed() && !Game->MayDo();
    return Game->TurnClosed();
}

QString TOnlinePlayer::LastLine() const {
    if (!Notice.isEmpty()) return Notice;
    if (Outgoing) return QStringLiteral("Invitation envoyée à %1\u00A0: en attente de sa réponse…").arg(Outgoing->To);
    return {};
}

QString TOnlinePlayer::StatusLine() const {
    if (!Game) return LastLine();
    QString line = PeerAddress();
    if (Connected()) line += QStringLiteral(" (%1)").arg(PeerState());
    line += QStringLiteral("\nvous jouez %1").arg(SideName(Game->Side()));
    // This side's own link, told as such: the friend may be there.
    if (!Connected())
        line += Busy ? QStringLiteral("\nvotre connexion est coupée\u00A0: reconnexion…")
                     : QStringLiteral("\nvous êtes hors ligne");
    else if (MyTurn())
        line += QStringLiteral(" · à vous de jouer");
    if (!Notice.isEmpty()) line += QLatin1Char('\n') + Notice;
    return line;
}

QString TOnlinePlayer::PeerState() const {
    if (!Game) return {};
    if (!Connected()) return Busy ? QStringLiteral("reconnexion…") : QStringLiteral("vous êtes hors ligne");
    if (!PeerOnline) return QStringLiteral("hors ligne");
    const bool peerActs = Eng.ComputerToAct() || !Queue.empty() || Eng.OpponentActionUnderway() ||
                          (Eng.State.GameMode == Eng.OpponentSide() && Eng.PeerHoldsTurn());
    return peerActs ? QStringLiteral("réfléchit") : QStringLiteral("en ligne");
}

void TOnlinePlayer::SetNotice(const QString& line) {
    Notice = line;
    // Starting a running timer restarts it, so a new notice gets its full eight seconds even when
    // it replaces an older one.
    NoticeTimer.start();
    Changed();
}

void TOnlinePlayer::Changed() {
    if (Form) Form->Refresh();
    Window.OnlineChanged();
}

}  // namespace torvanel

// The module's entry point (see shell/OnlinePlay.h).
extern "C" Q_DECL_EXPORT torvanel::IOnlinePlay* TorvanelCreateOnlinePlay(torvanel::TTorvanelMain& window) {
    // Ownership passes to the caller; LoadOnline puts the object straight into a unique_ptr.
    return new torvanel::TOnlinePlayer(window);
}
