// The serial-port component, in place of the original platform's ComPort
// (port, packet framing, connection lights) over POSIX termios. The port
// is read by the component itself: a timer of the user-interface loop takes
// what the device holds, so packets and light changes always reach their
// handlers on the user-interface thread. Port names are device paths under
// /dev ("/dev/ttyUSB0") or the Windows names "COM1", "COM2"... (the serial
// ports /dev/ttyS0, /dev/ttyS1...). No business rules here.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/component.h"

namespace ui {
class Timer;
}

namespace serial {

enum class Paridade { Nenhuma, Par, Impar, Marca, Espaco };
enum class BitsParada { Um, UmEMeio, Dois };
enum class ControleFluxo { Nenhum, Hardware, Software };

// The rates a port may be set to.
inline constexpr int kVelocidades[] = {110, 300, 600, 1200, 2400, 4800, 9600, 14400, 19200, 38400, 57600, 115200};

class DadosPacote;
class LuzConexao;

class PortaSerial : public ui::Component {
public:
    explicit PortaSerial(ui::Component* owner);
    ~PortaSerial() override;
    const char* ClassName() const override { return "TComPort"; }

    // Settings, applied at the next Abre (design values as the original's component).
    std::string Porta = "COM2";
    int Velocidade = 9600;
    int BitsDados = 8;
    BitsParada Parada = BitsParada::Um;
    Paridade Paridade_ = Paridade::Nenhuma;
    ControleFluxo Fluxo = ControleFluxo::Hardware;

    // Opens the device with the settings; raises a clear error (and stays
    // closed) when the name is not a port, the device is missing or busy,
    // or a setting is refused.
    void Abre();
    void Fecha();
    bool Conectado() const { return fd_ >= 0; }
    // The device path a port name stands for; raises for a name that is not one.
    static std::string Dispositivo(const std::string& porta);

    // The setup dialog on the current settings (modal, through the
    // Application's runner); true when confirmed, the settings changed.
    bool MostraConfiguracao();

    // Reads what the device holds now (waiting at most `esperaMs` for the
    // first byte) and hands it to the packets; the component's timer calls
    // it. True when anything was read.
    bool LeDisponivel(int esperaMs = 0);

    // The descriptor, for whoever must look at the line (tests: tcgetattr).
    int Descritor() const { return fd_; }

private:
    friend class DadosPacote;
    friend class LuzConexao;
    void Avisa(bool conectado);
    int fd_ = -1;
    ui::Timer* leitura_;
    std::vector<DadosPacote*> pacotes_;
    std::vector<LuzConexao*> luzes_;
};

// Packet framing on a port: the text between the start string (none when
// empty) and the stop string, handed to OnPacote; no fixed size.
class DadosPacote : public ui::Component {
public:
    explicit DadosPacote(ui::Component* owner);
    ~DadosPacote() override;
    const char* ClassName() const override { return "TComDataPacket"; }
    void SetPorta(PortaSerial* porta);
    PortaSerial* Porta() const { return porta_; }
    std::string TextoInicio;
    std::string TextoFim;
    std::function<void(ui::Component* Sender, const std::string& Texto)> OnPacote;
    // The bytes read by the port, in order.
    void Recebe(const std::string& dados);

private:
    friend class PortaSerial;
    PortaSerial* porta_ = nullptr;
    std::string buffer_;
};

// A light that follows the port's connection; OnChange on every change.
class LuzConexao : public ui::Component {
public:
    explicit LuzConexao(ui::Component* owner);
    ~LuzConexao() override;
    const char* ClassName() const override { return "TComLed"; }
    void SetPorta(PortaSerial* porta);
    bool Ligada() const { return ligada_; }
    std::function<void(ui::Component* Sender, bool Ligada)> OnChange;

private:
    friend class PortaSerial;
    void Muda(bool ligada);
    PortaSerial* porta_ = nullptr;
    bool ligada_ = false;
};

}  // namespace serial
