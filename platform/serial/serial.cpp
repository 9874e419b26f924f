// The serial port over termios: opening with the settings (raw mode,
// non-blocking), reading by a timer of the user-interface loop, packet
// framing, connection lights and the setup dialog.
#include "platform/serial/serial.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/rtl/exception.h"
#include "platform/rtl/scope.h"
#include "platform/rtl/strings.h"
#include "platform/ui/application.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/forms.h"
#include "platform/ui/stdctrls.h"

namespace serial {

namespace {

// How often the user-interface loop looks at the port.
constexpr int kIntervaloLeituraMs = 20;

speed_t CodigoVelocidade(int baud) {
    switch (baud) {
        case 110: return B110;
        case 300: return B300;
        case 600: return B600;
        case 1200: return B1200;
        case 2400: return B2400;
        case 4800: return B4800;
        case 9600: return B9600;
        case 19200: return B19200;
        case 38400: return B38400;
        case 57600: return B57600;
        case 115200: return B115200;
        default: throw rtl::Exception("Velocidade " + std::to_string(baud) + " não suportada pela porta serial");
    }
}

tcflag_t TamanhoDados(int bits) {
    switch (bits) {
        case 5: return CS5;
        case 6: return CS6;
        case 7: return CS7;
        case 8: return CS8;
        default: throw rtl::Exception("Quantidade de bits de dados inválida: " + std::to_string(bits));
    }
}

std::string Erro(const std::string& oque, const std::string& porta) {
    return oque + " " + porta + ": " + std::strerror(errno);
}

}  // namespace

PortaSerial::PortaSerial(ui::Component* owner) : ui::Component(owner) {
    leitura_ = new ui::Timer(this);
    leitura_->Interval = kIntervaloLeituraMs;
    leitura_->Enabled = false;
    leitura_->OnTimer = [this](ui::Component*) { LeDisponivel(0); };
}

PortaSerial::~PortaSerial() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    for (DadosPacote* p : pacotes_) p->porta_ = nullptr;
    for (LuzConexao* l : luzes_) l->porta_ = nullptr;
}

std::string PortaSerial::Dispositivo(const std::string& porta) {
    const std::string nome = rtl::Trim(porta);
    if (nome.size() > 3 && rtl::SameText(nome.substr(0, 3), "COM")) {
        const std::string numero = nome.substr(3);
        if (!numero.empty() && numero.size() <= 3 && std::all_of(numero.begin(), numero.end(), ::isdigit) &&
            std::stoi(numero) >= 1)
            return "/dev/ttyS" + std::to_string(std::stoi(numero) - 1);
    }
    // A device of /dev itself, never a path that climbs out of it.
    if (nome.rfind("/dev/", 0) == 0 && nome.size() > 5 && nome.find("..") == std::string::npos)
        return nome;
    throw rtl::Exception("Porta serial inválida: \"" + porta + "\"");
}

void PortaSerial::Abre() {
    if (fd_ >= 0) return;
    const std::string dispositivo = Dispositivo(Porta);
    int fd = ::open(dispositivo.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) throw rtl::Exception(Erro("Não foi possível abrir a porta", Porta));
    // Only a terminal device is a serial port.
    if (::isatty(fd) != 1) {
        ::close(fd);
        throw rtl::Exception("Porta serial inválida: \"" + Porta + "\"");
    }
    {
        rtl::ScopeFail fecha([fd] { ::close(fd); });
        termios t{};
        if (::tcgetattr(fd, &t) != 0) throw rtl::Exception(Erro("Não foi possível ler a configuração da porta", Porta));
        ::cfmakeraw(&t);
        const speed_t v = CodigoVelocidade(Velocidade);
        ::cfsetispeed(&t, v);
        ::cfsetospeed(&t, v);
        t.c_cflag &= ~(CSIZE | CSTOPB | PARENB | PARODD | CMSPAR | CRTSCTS);
        t.c_cflag |= TamanhoDados(BitsDados) | CREAD | CLOCAL;
        // One and a half stop bits is what two mean with five data bits.
        if (Parada != BitsParada::Um) t.c_cflag |= CSTOPB;
        switch (Paridade_) {
            case Paridade::Nenhuma: break;
            case Paridade::Par: t.c_cflag |= PARENB; break;
            case Paridade::Impar: t.c_cflag |= PARENB | PARODD; break;
            case Paridade::Marca: t.c_cflag |= PARENB | CMSPAR | PARODD; break;
            case Paridade::Espaco: t.c_cflag |= PARENB | CMSPAR; break;
        }
        t.c_iflag &= ~(IXON | IXOFF | IXANY);
        if (Fluxo == ControleFluxo::Hardware) t.c_cflag |= CRTSCTS;
        if (Fluxo == ControleFluxo::Software) t.c_iflag |= IXON | IXOFF;
        t.c_cc[VMIN] = 0;
        t.c_cc[VTIME] = 0;
        if (::tcsetattr(fd, TCSANOW, &t) != 0) throw rtl::Exception(Erro("Não foi possível configurar a porta", Porta));
    }
    fd_ = fd;
    leitura_->Enabled = true;
    Avisa(true);
}

void PortaSerial::Fecha() {
    if (fd_ < 0) return;
    leitura_->Enabled = false;
    ::close(fd_);
    fd_ = -1;
    Avisa(false);
}

void PortaSerial::Avisa(bool conectado) {
    for (LuzConexao* l : std::vector<LuzConexao*>(luzes_)) l->Muda(conectado);
}

bool PortaSerial::LeDisponivel(int esperaMs) {
    if (fd_ < 0) return false;
    if (esperaMs > 0) {
        pollfd p{fd_, POLLIN, 0};
        ::poll(&p, 1, esperaMs);
    }
    std::string lido;
    char buffer[512];
    for (;;) {
        const ssize_t n = ::read(fd_, buffer, sizeof buffer);
        if (n <= 0) break;
        lido.append(buffer, static_cast<size_t>(n));
    }
    if (lido.empty()) return false;
    for (DadosPacote* p : std::vector<DadosPacote*>(pacotes_)) p->Recebe(lido);
    return true;
}

bool PortaSerial::MostraConfiguracao() {
    auto* f = ui::Create<ui::Form>(ui::Application);
    f->Name = "F_ConfiguracaoPortaSerial";
    f->Caption = "Configuração da Porta Serial";
    f->SetBounds(0, 0, 300, 260);
    f->Position = ui::FormPosition::poScreenCenter;
    struct Linha {
        const char* nome;
        const char* rotulo;
        std::vector<std::string> itens;
        int escolhido;
    };
    std::vector<std::string> velocidades;
    int velocidade = 0;
    for (size_t i = 0; i < std::size(kVelocidades); ++i) {
        velocidades.push_back(std::to_string(kVelocidades[i]));
        if (kVelocidades[i] == Velocidade) velocidade = static_cast<int>(i);
    }
    const Linha linhas[] = {
        {"cbPorta", "Porta", {Porta}, 0},
        {"cbVelocidade", "Bits por segundo", velocidades, velocidade},
        {"cbBitsDados", "Bits de dados", {"5", "6", "7", "8"}, BitsDados - 5},
        {"cbParada", "Bits de parada", {"1", "1.5", "2"}, static_cast<int>(Parada)},
        {"cbParidade", "Paridade", {"Nenhum", "Par", "Ímpar", "Marca", "Espaço"}, static_cast<int>(Paridade_)},
        {"cbFluxo", "Controle de fluxo", {"Nenhum", "Hardware", "Software"}, static_cast<int>(Fluxo)},
    };
    std::vector<ui::ComboBox*> combos;
    int top = 12;
    for (const Linha& l : linhas) {
        auto* r = new ui::Label(f);
        r->Parent = f;
        r->Name = std::string("lbl") + l.nome;
        r->Caption = l.rotulo;
        r->SetBounds(12, top + 4, 120, 13);
        auto* c = new ui::ComboBox(f);
        c->Parent = f;
        c->Name = l.nome;
        c->SetBounds(140, top, 140, 21);
        c->Style = std::string(l.nome) == "cbPorta" ? ui::ComboBoxStyle::csDropDown : ui::ComboBoxStyle::csDropDownList;
        c->Items = l.itens;
        c->ItemIndex = l.escolhido;
        if (std::string(l.nome) == "cbPorta") c->Text = Porta;
        combos.push_back(c);
        top += 28;
    }
    auto botao = [&](const char* nome, const char* texto, ui::ModalResult resultado, int left) {
        auto* b = new ui::Button(f);
        b->Parent = f;
        b->Name = nome;
        b->Caption = texto;
        b->ModalResult = resultado;
        b->SetBounds(left, top + 8, 80, 25);
        return b;
    };
    botao("B_OK", "&OK", ui::mrOk, 110)->Default = true;
    botao("B_Cancela", "&Cancela", ui::mrCancel, 200)->Cancel = true;
    const bool ok = f->ShowModal() == ui::mrOk;
    if (ok) {
        Porta = rtl::Trim(combos[0]->Text());
        if (combos[1]->ItemIndex() >= 0) Velocidade = kVelocidades[combos[1]->ItemIndex()];
        if (combos[2]->ItemIndex() >= 0) BitsDados = 5 + combos[2]->ItemIndex();
        if (combos[3]->ItemIndex() >= 0) Parada = static_cast<BitsParada>(combos[3]->ItemIndex());
        if (combos[4]->ItemIndex() >= 0) Paridade_ = static_cast<Paridade>(combos[4]->ItemIndex());
        if (combos[5]->ItemIndex() >= 0) Fluxo = static_cast<ControleFluxo>(combos[5]->ItemIndex());
    }
    f->Free();
    return ok;
}

DadosPacote::DadosPacote(ui::Component* owner) : ui::Component(owner) {}

DadosPacote::~DadosPacote() { SetPorta(nullptr); }

void DadosPacote::SetPorta(PortaSerial* porta) {
    if (porta_) std::erase(porta_->pacotes_, this);
    porta_ = porta;
    if (porta_) porta_->pacotes_.push_back(this);
    buffer_.clear();
}

void DadosPacote::Recebe(const std::string& dados) {
    buffer_ += dados;
    for (;;) {
        size_t inicio = 0;
        if (!TextoInicio.empty()) {
            inicio = buffer_.find(TextoInicio);
            if (inicio == std::string::npos) {
                // Keep only what may still begin a start string.
                if (buffer_.size() > TextoInicio.size()) buffer_.erase(0, buffer_.size() - TextoInicio.size() + 1);
                return;
            }
            inicio += TextoInicio.size();
        }
        if (TextoFim.empty()) {
            std::string pacote = buffer_.substr(inicio);
            buffer_.clear();
            if (!pacote.empty() && OnPacote) OnPacote(this, pacote);
            return;
        }
        const size_t fim = buffer_.find(TextoFim, inicio);
        if (fim == std::string::npos) return;
        std::string pacote = buffer_.substr(inicio, fim - inicio);
        buffer_.erase(0, fim + TextoFim.size());
        if (OnPacote) OnPacote(this, pacote);
    }
}

LuzConexao::LuzConexao(ui::Component* owner) : ui::Component(owner) {}

LuzConexao::~LuzConexao() { SetPorta(nullptr); }

void LuzConexao::SetPorta(PortaSerial* porta) {
    if (porta_) std::erase(porta_->luzes_, this);
    porta_ = porta;
    if (porta_) porta_->luzes_.push_back(this);
}

void LuzConexao::Muda(bool ligada) {
    if (ligada == ligada_) return;
    ligada_ = ligada;
    if (OnChange) OnChange(this, ligada);
}

}  // namespace serial
