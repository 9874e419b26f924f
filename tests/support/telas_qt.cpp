// The input driver of telas_qt.h: QTest events through the window handle.
#include "support/telas_qt.h"

#include <algorithm>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QWindow>

#include "platform/ui/grids.h"

namespace teste {

namespace {

QString Q(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
std::string S(const QString& s) { return s.toUtf8().toStdString(); }

QWindow* HandleOf(QWidget* w) {
    ui::qt::ProcessEvents();
    return w ? w->window()->windowHandle() : nullptr;
}

QTableView* TabelaDe(ui::Component* grade) {
    QWidget* w = WidgetDe(grade);
    if (auto* t = qobject_cast<QTableView*>(w)) return t;
    return w ? w->findChild<QTableView*>() : nullptr;
}

QModelIndex Indice(ui::Component* grade, int linha, int coluna) {
    QTableView* t = TabelaDe(grade);
    EXPECT_NE(t, nullptr) << "sem grade na tela";
    if (!t) return {};
    QModelIndex i = t->model()->index(linha, coluna);
    EXPECT_TRUE(i.isValid()) << "célula " << linha << "," << coluna << " fora da grade";
    if (i.isValid()) t->scrollTo(i);
    return i;
}

QString SemAcelerador(QString s) { return s.remove(QLatin1Char('&')); }

}  // namespace

QWidget* WidgetDe(ui::Component* c) {
    ui::qt::ProcessEvents();
    if (auto* view = dynamic_cast<ui::GridTableView*>(c)) c = view->Site;
    QWidget* w = ui::qt::WidgetOf(c);
    if (w && (dynamic_cast<ui::DBGrid*>(c) || dynamic_cast<ui::Grid*>(c) || dynamic_cast<ui::DBVerticalGrid*>(c)))
        if (auto* t = w->findChild<QTableView*>()) return t;
    return w;
}

void Clica(QWidget* w, int x, int y) {
    ASSERT_NE(w, nullptr);
    QTest::mouseClick(HandleOf(w), Qt::LeftButton, {}, w->mapTo(w->window(), QPoint(x, y)));
    ui::qt::ProcessEvents();
}
void Clica(QWidget* w) {
    ASSERT_NE(w, nullptr);
    const QPoint c = w->rect().center();
    Clica(w, c.x(), c.y());
}
void Clica(ui::Component* c) {
    QWidget* w = WidgetDe(c);
    ASSERT_NE(w, nullptr) << (c ? c->Name() : std::string("(nulo)")) << " não aparece na tela";
    Clica(w);
}

void CliqueDuplo(QWidget* w, int x, int y) {
    ASSERT_NE(w, nullptr);
    QWindow* win = HandleOf(w);
    const QPoint p = w->mapTo(w->window(), QPoint(x, y));
    // Press, release, press, release within the double-click interval, as a
    // person makes them: Qt sees one click, then the double click.
    QTest::mouseDClick(win, Qt::LeftButton, {}, p);
    ui::qt::ProcessEvents();
}
void CliqueDuplo(ui::Component* c) {
    QWidget* w = WidgetDe(c);
    ASSERT_NE(w, nullptr) << (c ? c->Name() : std::string("(nulo)")) << " não aparece na tela";
    const QPoint p = w->rect().center();
    CliqueDuplo(w, p.x(), p.y());
}

void Digita(QWidget* janela, const std::string& texto) {
    ASSERT_NE(janela, nullptr);
    QWindow* win = HandleOf(janela);
    for (QChar ch : Q(texto)) {
        if (ch.unicode() < 128 && ch.unicode() >= 32) {
            QTest::keyClick(win, static_cast<char>(ch.unicode()));
        } else {
            // A key the ASCII table does not name: the event carries the
            // character, as an accented key of a Brazilian keyboard does.
            const int key = ch.toUpper().unicode();
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(ch));
            QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(ch));
            QWidget* alvo = QApplication::focusWidget() ? QApplication::focusWidget() : janela;
            QApplication::sendEvent(alvo, &press);
            QApplication::sendEvent(alvo, &release);
        }
        ui::qt::ProcessEvents();
    }
}
void Digita(ui::Component* janela, const std::string& texto) { Digita(WidgetDe(janela), texto); }

void Tecla(QWidget* janela, Qt::Key tecla, Qt::KeyboardModifiers mods) {
    ASSERT_NE(janela, nullptr);
    QTest::keyClick(HandleOf(janela), tecla, mods);
    ui::qt::ProcessEvents();
}
void Tecla(ui::Component* janela, Qt::Key tecla, Qt::KeyboardModifiers mods) { Tecla(WidgetDe(janela), tecla, mods); }

void Preenche(ui::Component* c, const std::string& texto) {
    Clica(c);
    Tecla(c, Qt::Key_A, Qt::ControlModifier);
    Digita(c, texto);
}

int LinhasGrade(ui::Component* grade) {
    QTableView* t = TabelaDe(grade);
    return t ? t->model()->rowCount() : 0;
}

void ClicaCelula(ui::Component* grade, int linha, int coluna) {
    QModelIndex i = Indice(grade, linha, coluna);
    if (!i.isValid()) return;
    QTableView* t = TabelaDe(grade);
    const QPoint p = t->visualRect(i).center();
    Clica(t->viewport(), p.x(), p.y());
}

void ClicaCaixaDetalhe(ui::Component* grade, int linha) {
    QModelIndex i = Indice(grade, linha, 0);
    if (!i.isValid()) return;
    QTableView* t = TabelaDe(grade);
    const QRect r = t->visualRect(i);
    Clica(t->viewport(), r.left() + 7, r.center().y());
}

void CliqueDuploCelula(ui::Component* grade, int linha, int coluna) {
    QModelIndex i = Indice(grade, linha, coluna);
    if (!i.isValid()) return;
    QTableView* t = TabelaDe(grade);
    const QPoint p = t->visualRect(i).center();
    CliqueDuplo(t->viewport(), p.x(), p.y());
}

std::string TextoCelula(ui::Component* grade, int linha, int coluna) {
    QModelIndex i = Indice(grade, linha, coluna);
    return i.isValid() ? S(i.data(Qt::DisplayRole).toString()) : std::string();
}

bool CelulaTemCaixa(ui::Component* grade, int linha, int coluna) {
    QModelIndex i = Indice(grade, linha, coluna);
    return i.isValid() && i.data(Qt::CheckStateRole).isValid();
}

bool CelulaMarcada(ui::Component* grade, int linha, int coluna) {
    QModelIndex i = Indice(grade, linha, coluna);
    return i.isValid() && i.data(Qt::CheckStateRole).toInt() == Qt::Checked;
}

int ColunaGrade(ui::Component* grade, const std::string& titulo) {
    QTableView* t = TabelaDe(grade);
    if (!t) return -1;
    for (int c = 0; c < t->model()->columnCount(); ++c)
        if (t->model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString() == Q(titulo)) return c;
    return -1;
}

std::string TextoMostrado(ui::Component* c) {
    QWidget* w = WidgetDe(c);
    if (!w) return {};
    if (auto* e = qobject_cast<QLineEdit*>(w)) return S(e->text());
    if (auto* l = qobject_cast<QLabel*>(w)) return S(l->text());
    if (auto* b = qobject_cast<QAbstractButton*>(w)) return S(b->text());
    if (auto* cb = qobject_cast<QComboBox*>(w)) return S(cb->currentText());
    if (auto* m = qobject_cast<QPlainTextEdit*>(w)) return S(m->toPlainText());
    if (auto* m = qobject_cast<QTextEdit*>(w)) return S(m->toPlainText());
    if (auto* e = w->findChild<QLineEdit*>()) return S(e->text());
    return {};
}

bool MarcadoMostrado(ui::Component* c) {
    auto* b = qobject_cast<QAbstractButton*>(WidgetDe(c));
    return b && b->isChecked();
}

bool HabilitadoMostrado(ui::Component* c) {
    QWidget* w = WidgetDe(c);
    return w && w->isEnabled();
}

void QuandoModal(std::function<void(QWidget*)> acao) {
    auto* timer = new QTimer();
    timer->setInterval(0);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, acao] {
        QWidget* m = QApplication::activeModalWidget();
        if (!m) return;
        timer->stop();
        timer->deleteLater();
        acao(m);
    });
    timer->start();
}

struct Mensagens::Vigia {
    QTimer timer;
};

Mensagens::Mensagens(std::vector<std::string> respostas) : respostas_(std::move(respostas)), vigia_(new Vigia) {
    vigia_->timer.setInterval(0);
    QObject::connect(&vigia_->timer, &QTimer::timeout, &vigia_->timer, [this] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || box->property("teste_respondida").toBool()) return;
        box->setProperty("teste_respondida", true);
        textos_.push_back(S(box->text()));
        std::string resposta;
        if (!respostas_.empty()) {
            resposta = respostas_.front();
            respostas_.erase(respostas_.begin());
        }
        QAbstractButton* botao = nullptr;
        if (!resposta.empty())
            for (QAbstractButton* b : box->buttons())
                if (SemAcelerador(b->text()) == SemAcelerador(Q(resposta))) botao = b;
        EXPECT_TRUE(resposta.empty() || botao) << "a mensagem \"" << textos_.back() << "\" não tem o botão " << resposta;
        if (botao) botao->click();
        else QTest::keyClick(box, Qt::Key_Escape);
    });
    vigia_->timer.start();
}

Mensagens::~Mensagens() { delete vigia_; }

std::string Mensagens::Todas() const {
    std::string s;
    for (const auto& t : textos_) s += (s.empty() ? "" : " | ") + t;
    return s;
}

std::vector<std::string> RotulosQueSeTocam(QWidget* janela) {
    struct Rotulo {
        QRect area;
        QWidget* pai;
        std::string texto;
    };
    std::vector<Rotulo> rotulos;
    for (QLabel* l : janela->findChildren<QLabel*>()) {
        if (!l->isVisibleTo(janela) || l->text().isEmpty() || l->wordWrap()) continue;
        // A text wider than its fixed-width label is cut there, not drawn over the next one.
        const QFontMetrics medida(l->font());
        const int largura =
            std::min(medida.horizontalAdvance(l->text()), l->width()) + medida.horizontalAdvance(QLatin1Char(' '));
        QRect texto(l->mapTo(janela, QPoint(0, 0)), QSize(largura, medida.height()));
        rotulos.push_back({texto, l->parentWidget(), l->text().toStdString()});
    }
    std::vector<std::string> tocam;
    for (size_t i = 0; i < rotulos.size(); ++i)
        for (size_t j = i + 1; j < rotulos.size(); ++j)
            if (rotulos[i].pai == rotulos[j].pai && rotulos[i].area.intersects(rotulos[j].area))
                tocam.push_back(rotulos[i].texto + " | " + rotulos[j].texto);
    return tocam;
}

std::vector<std::string> ControlesQueSeCobrem(ui::Control* pai) {
    struct Mostrado {
        QRect area;
        std::string nome;
    };
    std::vector<Mostrado> mostrados;
    QWidget* janela = WidgetDe(pai);
    if (!janela) return {};
    for (ui::Control* c : pai->ControlList()) {
        QWidget* w = ui::qt::WidgetOf(c);
        if (!w || !w->isVisibleTo(janela->window())) continue;
        mostrados.push_back({QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size()), c->Name()});
    }
    std::vector<std::string> cobrem;
    for (size_t i = 0; i < mostrados.size(); ++i)
        for (size_t j = i + 1; j < mostrados.size(); ++j)
            if (mostrados[i].area.intersects(mostrados[j].area))
                cobrem.push_back(mostrados[i].nome + " | " + mostrados[j].nome);
    return cobrem;
}

}  // namespace teste
