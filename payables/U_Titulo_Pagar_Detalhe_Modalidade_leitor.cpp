// The serial bar-code reader of the modality editor: its settings per
// company and workstation, opened at every showing, the setup button, the
// route of each text read into the bar-code edit the row's bank and payment
// form use, and the lights of the reader-enabled sub-tabs.
#include "frame/U_KORVA.h"
#include "frame/forms/U_Campos.h"
#include "frame/forms/U_Desenho.h"
#include "payables/U_Titulo_Pagar_Detalhe_Modalidade.h"
#include "platform/db/dataset.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/strings.h"
#include "platform/serial/serial.h"

namespace korva {

namespace {

using TF = TF_Titulo_Pagar_Detalhe_Modalidade;

// Ties one connection light to the sub-tab that shows its caption. MontaLeitor walks the table of
// these and builds a light and a label for each.
struct DefLuz {
    const char* luz;
    // A pointer to member, not a sheet: the table is constant and shared, and the sheet is looked
    // up on the form instance only when MontaLeitor applies it to `this`.
    ui::TabSheet* TF::*aba;
    const char* rotulo;
};

constexpr DefLuz kLuzes[] = {
    {"ComLed1", &TF::TabSheet_terceiro, "lblCodBarBrd"},
    {"ComLed2", &TF::TabSheet2, "lblCodBarHSBC"},
    {"ComLed3", &TF::TabDupBancariaBB, "lblCodBarBrasil"},
    {"ComLed4", &TF::TabDupBancariaReal, "lblCodBarraReal"},
    {"ComLed5", &TF::TabDupBancariaUnb, "lblCodBarraUnb"},
    {"ComLed6", &TF::TabDupBancariaCtb, "lblCodBarraCtb"},
    {"ComLed7", &TF::TabDupBancariaItau, "lblCodBarraItau"},
    {"ComLed8", &TF::TabDupBancariaSantander, "lblCodBarraSantander"},
    {"ComLed11", &TF::TabContasTributosComCodigoBarrasSantander, "Label269"},
    {"ComLed9", &TF::TabDupBancariaBradesco, "Label235"},
    {"ComLed10", &TF::TabContasTributosComCodigoBarras, "Label263"},
    {"ComLedSicoob", &TF::TbSDupBancariaSicoob, "LblCodBarSicoob"},
    {"ComLedCtoSicoob", &TF::TbSContasTributosComCodigoBarrasSicoob, "LblCodBarCtoSicoob"},
    {"ComLed12", &TF::tabSofisaTT, "lblSofisaLeitorCodBarraDesativado"},
    {"ComLed13", &TF::tabBanrisulTT, "lblBanrisulLeitorCodBarraDesativado"},
    {"ComLed14", &TF::tabSafraTitulo, "lblSafraLeitorCodBarraDesativado"},
    {"ComLedSicredi", &TF::TbSDupBancariaSicredi, "Lbl_CodBarSicredi"},
    {"ComLedCtoSicredi", &TF::TbSContasTributosComCodigoBarrasSicredi, "LblCodBarCtoSicredi"},
};

constexpr const char* kLeitorDesativado = "Leitor CodBar desativado";

// Where a text read goes: bank, the edit for payment form "11", the edit
// for any other (237 by its layout: `cnab240` 1 "CNAB 240", 0 any other).
struct Rota {
    int banco;
    // -1 means the layout plays no part for this bank; 0 and 1 must equal the value worked out
    // from `leiaute_pagfor`.
    int cnab240;
    const char* forma11;
    const char* outras;
};

// The edits are named as text, so the compiler doesn't check them: renaming one on the form
// without changing it here makes reads for that bank vanish without a message. The first matching
// row wins, so a bank split by layout needs rows that exclude each other, as 237 has.
constexpr Rota kRotas[] = {
    {1, -1, "edtCodBarBB", "edtCodBarBB"},
    {33, -1, "edtCodBarraSantanderCtaTriComCodigoBarra", "edtCodBarSantander"},
    {41, -1, "EdtCodBarraBanrisulCtaTriComCodigoBarra", "edtBanrisulCodBarraTT"},
    {237, 1, "edtCodBarraBradescoCtaTriComCodigoBarra", "edtCodBarBradesco"},
    {237, 0, "ed_Codigo_Barra", "ed_Codigo_Barra"},
    {341, -1, "edtCodBarItau", "edtCodBarItau"},
    {356, -1, "edtCodBarReal", "edtCodBarReal"},
    {399, -1, "edtCodBarHSBC", "edtCodBarHSBC"},
    {409, -1, "edtCodBarUnb", "edtCodBarUnb"},
    {422, -1, "edtSafraCodBarraTT", "edtSafraCodBarraTT"},
    {637, -1, "EdtCodBarraSofisaCtaTriComCodigoBarra", "edtSofisaCodBarraTT"},
    {745, -1, "edtCodBarCtb", "edtCodBarCtb"},
    {748, -1, "EdtCodBarraSicrediCtaTriComCodigoBarra", "Edt_CodBarraSicredi"},
    {756, -1, "EdtCodBarraSicoobCtaTriComCodigoBarra", "EdtCodBarraSicoob"},
};

}  // namespace

// Builds the port, the packet reader, the settings query and the lights, but opens nothing. It
// must run before AbreLeitor and B_LeitorClick, which use these objects without checking them, and
// after the sub-tabs and B_Leitor exist.
void TF_Titulo_Pagar_Detalhe_Modalidade::MontaLeitor() {
    ComPortLeitor = new serial::PortaSerial(this);
    ComPortLeitor->Name = "ComPortLeitor";
    ComDataPacketLeitor = new serial::DadosPacote(this);
    ComDataPacketLeitor->Name = "ComDataPacketLeitor";
    ComDataPacketLeitor->SetPorta(ComPortLeitor);
    ComDataPacketLeitor->OnPacote = [this](ui::Component* s, const std::string& t) { ComDataPacketLeitorPacket(s, t); };
    Q_ParametroPerifericos = CriaConsulta(this, "Q_ParametroPerifericos");
    Q_ParametroPerifericos->SQL.SetText(
        "SELECT /*PRG #6018 */ P.* FROM KORVA_PCP.PARAMETRO_BALANCA P"
        " WHERE P.CODIGO_EMPRESA = :codigo_empresa AND P.ESTACAO = :estacao");
    for (const DefLuz& d : kLuzes) {
        auto* luz = new serial::LuzConexao(this);
        luz->Name = d.luz;
        luz->SetPorta(ComPortLeitor);
        ui::TabSheet* aba = this->*d.aba;
        // Under the sub-tab's fields, clear of the layout choice and the
        // coded groups of the right column, and as wide as its longest text.
        ui::Label* rotulo = desenho::Rotulo(this, aba, d.rotulo, kLeitorDesativado, 8, 300);
        // Until the first change of connection the labels read plain "Leitor CodBar"; only
        // lblCodBarBrd starts with the disabled text.
        if (std::string(d.rotulo) != "lblCodBarBrd") rotulo->Caption = "Leitor CodBar";
        // The label pointer is captured by value because the loop variable is gone when the event
        // fires; the label must therefore live as long as its light.
        luz->OnChange = [rotulo](ui::Component*, bool ligada) {
            rotulo->Caption = ligada ? "Leitor CodBar ativado" : kLeitorDesativado;
        };
        Luzes.push_back({luz, rotulo});
    }
    B_Leitor->OnClick = [this](ui::Component* s) { B_LeitorClick(s); };
}

// Reloads the settings and reopens the port, so a change in the parameter table takes effect at
// the next showing. Failures end in a message, leaving the editor usable without a reader.
void TF_Titulo_Pagar_Detalhe_Modalidade::AbreLeitor() {
    try {
        if (ComPortLeitor->Conectado()) ComPortLeitor->Fecha();
        Q_ParametroPerifericos->Close();
        Q_ParametroPerifericos->ParamByName("codigo_empresa").SetValue(EmpresaAtual());
        // The query compares with plain equality, so the row's ESTACAO has to be stored in upper
        // case to be found.
        Q_ParametroPerifericos->ParamByName("estacao").SetAsString(rtl::UpperCase(NomeEstacao()));
        Q_ParametroPerifericos->Open();
        // A workstation with no row has no reader set up: the port stays closed and the user gets
        // no message.
        if (Q_ParametroPerifericos->IsEmpty()) return;
        db::Dataset& p = *Q_ParametroPerifericos;
        serial::PortaSerial& porta = *ComPortLeitor;
        porta.Porta = TextoAparado(p.FindField("PORTA_LEITOR"));
        // A rate, size or flow outside the lists keeps what the port had.
        const std::string baud = TextoAparado(p.FindField("BITS_SEGUNDOS_LEITOR"));
        // The text is converted only after it equals a listed rate, so std::stoi never sees blank
        // or malformed input. "9600" sets 9600; "9601" changes nothing.
        for (const char* v : {"2400", "4800", "9600", "14400", "19200", "38400"})
            if (baud == v) porta.Velocidade = std::stoi(baud);
        const std::string dados = TextoAparado(p.FindField("BITS_DADOS_LEITOR"));
        for (const char* v : {"5", "6", "7", "8"})
            if (dados == v) porta.BitsDados = std::stoi(dados);
        // Accepts a decimal comma: "1,5" becomes "1.5" and selects UmEMeio. Text other than "1" or
        // "1.5" gives Dois, so unlike the rate this setting is always overwritten.
        const std::string parada = rtl::StringReplace(TextoAparado(p.FindField("BITS_PARADA_LEITOR")), ",", ".", rtl::rfReplaceAll);
        porta.Parada = parada == "1" ? serial::BitsParada::Um
                       : parada == "1.5" ? serial::BitsParada::UmEMeio
                                         : serial::BitsParada::Dois;
        const std::string paridade = TextoAparado(p.FindField("PARIDADE_LEITOR"));
        // The match is exact, including case and the accent in "Ímpar", whose bytes must agree
        // with the encoding of the field's text. Whatever matches none of the four names ends as
        // Espaco.
        porta.Paridade_ = paridade == "Nenhum" ? serial::Paridade::Nenhuma
                          : paridade == "Par"  ? serial::Paridade::Par
                          : paridade == "Ímpar" ? serial::Paridade::Impar
                          : paridade == "Marca" ? serial::Paridade::Marca
                                                : serial::Paridade::Espaco;
        const std::string fluxo = TextoAparado(p.FindField("CONTROLE_FLUXO_LEITOR"));
        if (fluxo == "Nenhum") porta.Fluxo = serial::ControleFluxo::Nenhum;
        if (fluxo == "Hardware") porta.Fluxo = serial::ControleFluxo::Hardware;
        if (fluxo == "Software") porta.Fluxo = serial::ControleFluxo::Software;
        ComDataPacketLeitor->TextoInicio.clear();
        ComDataPacketLeitor->TextoFim = "\r\n";
        porta.Abre();
    } catch (const rtl::EAbort&) {
        // Caught ahead of the general handler so that a silent abort reaches the caller instead of
        // becoming the connection message.
        throw;
    } catch (const std::exception&) {
        ui::MessageDlg("Problemas ao abrir conexão com o leitor de CodBar!\rVerifique as suas configurações no "
                       "cadastro de parâmetros ou no botão \"Leitor\" desta Tela!",
                       ui::MsgDlgType::mtError, ui::mbOK);
    }
}

// Closes the port before its settings dialog and reopens it afterwards. What is chosen here lasts
// until AbreLeitor next finds a parameter row and applies its values again.
void TF_Titulo_Pagar_Detalhe_Modalidade::B_LeitorClick(ui::Component*) {
    try {
        if (ComPortLeitor->Conectado()) ComPortLeitor->Fecha();
        ComPortLeitor->MostraConfiguracao();
        // Tested again because the port may already be connected by the time the dialog returns.
        if (!ComPortLeitor->Conectado()) ComPortLeitor->Abre();
    } catch (const std::exception&) {
        // The port stays as the failing step left it; the reader says nothing here.
    }
}

// Receives one text from the packet reader and puts it in the edit chosen by the current row's
// bank, payment form and layout. It doesn't look at which sub-tab is showing.
void TF_Titulo_Pagar_Detalhe_Modalidade::ComDataPacketLeitorPacket(ui::Component*, const std::string& Str) {
    // MainTable takes precedence; the title's own modality query serves when it is null. With
    // neither open, the read is dropped.
    db::Dataset* m = MainTable ? MainTable : titulo_.Q_Titulo_Modalidade;
    if (!m || !m->Active()) return;
    const int banco = static_cast<int>(m->FieldByName("CODIGO_BANCO_MODALIDADE").AsFloat());
    const bool forma11 = m->FieldByName("MODALIDADE_PAGAMENTO").AsString() == "11";
    const int cnab240 = leiaute_pagfor == "CNAB 240" ? 1 : 0;
    for (const Rota& r : kRotas) {
        // For bank 237 with "CNAB 240", `cnab240` is 1 and the first 237 row is taken: form "11"
        // goes to edtCodBarraBradescoCtaTriComCodigoBarra, others to edtCodBarBradesco. With
        // another layout that row is skipped and the next sends both to ed_Codigo_Barra.
        if (r.banco != banco || (r.cnab240 >= 0 && r.cnab240 != cnab240)) continue;
        if (auto* e = dynamic_cast<ui::Edit*>(FindComponent(forma11 ? r.forma11 : r.outras))) {
            e->Text = rtl::Trim(Str);
            // Text assigned by code isn't typed input, so a data-bound edit is told to pass it to
            // its field now rather than when the user leaves it.
            if (auto* d = dynamic_cast<ui::DBEdit*>(e)) d->DataLink().UpdateRecord();
        }
        // Leaves even when the named edit wasn't found, since the message below is only for a bank
        // without a route.
        return;
    }
    ui::MessageDlg("Atenção!\rInforme o Banco da Modalidade para Ler o Codbar!", ui::MsgDlgType::mtError, ui::mbOK);
}

}  // namespace korva
