// Bank slips on the modality editor: the slip controls of the fourteen
// banks (one table), the check of a bar code or typed line when it is left
// and its store (on Enter and on exit alike), the slicing by the bar-code
// type's layout into the row, the field grid, and the bar-code type's exit,
// search and default.
//
// A code is checked by its digits alone (what a reader or a paste adds
// around them is dropped) and must have exactly 44 digits as a bar code or
// 47 as a typed line wherever it is checked or sliced; the slicing writes
// only the slip's own columns.
#include <algorithm>

#include "frame/U_Consultas.h"
#include "frame/U_Funcoes.h"
#include "frame/U_KORVA.h"
#include "frame/forms/U_Campos.h"
#include "frame/forms/U_Desenho.h"
#include "frame/forms/U_PesquisaGlobal.h"
#include "payables/U_Titulo_Pagar_Detalhe_Modalidade.h"
#include "platform/db/dataset.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/format.h"
#include "platform/rtl/scope.h"
#include "platform/rtl/strings.h"

namespace korva {

namespace {

using TF = TF_Titulo_Pagar_Detalhe_Modalidade;

// The slip controls of one bank, by the names its handlers know them by.
struct DefBoleto {
    int banco;
    int cnab240;
    ui::TabSheet* TF::*aba;
    const char* codigo;
    const char* layout;
    const char* tipo;
    const char* pesquisaTipo;
    const char* rotuloTipo;
    const char* bancoBoleto;
    const char* valorCampo;
    const char* limpa;
    std::vector<std::string> formas;  // the payment forms whose codes are verified
    bool avisaBanco;
};

const std::vector<DefBoleto>& DefBoletos() {
    static const std::vector<DefBoleto> d = {
        {1, -1, &TF::TabDupBancariaBB, "edtCodBarBB", "rgTipoLayoutBB", "dbtTipoCodBarBB", "psqTipoCodBarBB",
         "lblTipoCodBarBB", "dbtCodBancoFornBB", "dbeCampoBoletoBB", "btnApagaCodBarBB", {"30", "31"}, false},
        {33, -1, &TF::TabDupBancariaSantander, "edtCodBarSantander", "rgTipoLayoutSantander",
         "dbtTipoCodBarSantander", "psqTipoCodBarSantander", "lblTipoCodBarSantander", "dbtCodBancoFornSantander",
         "dbeCampoBoletoSantander", "SpeedButton23", {"11", "30", "31"}, false},
        {41, -1, &TF::tabBanrisulTT, "edtBanrisulCodBarraTT", "rgpBanrisulTipoLayout", "edtBanrisulTipoCodBarraTT",
         "btnBanrisulTipoCodigoBarra", "LblTipoCodigoBarraBanrisul", "edtBanrisulBancoFornecedorTT",
         "edtBanrisulCampoCodBarraTT", "btnBanrisulCodBarraLimpa", {"30", "31"}, true},
        {237, 0, &TF::TabSheet_terceiro, "ed_Codigo_Barra", "rg_Linha_Barra", "dbtTipoCodBar", "psqTipoCodBar",
         "lblTipoCodBar", "edBanco", "dbeCampoBoletoBrd", "SpeedButton1", {"31"}, false},
        {237, 1, &TF::TabDupBancariaBradesco, "edtCodBarBradesco", "rgTipoLayoutBradesco", "dbtTipoCodBarBradesco",
         "psqTipoCodBarbradesco", "lblTipoCodBarBradesco", "dbtCodBancoFornBradesco", "DBEdit157", "SpeedButton26",
         {"19", "30", "31"}, false},
        {341, -1, &TF::TabDupBancariaItau, "edtCodBarItau", "rgTipoLayoutItau", "dbtTipoCodBarItau",
         "psqTipoCodBarItau", "lblTipoCodBarItau", "dbtCodBancoFornItau", "dbeCampoBoletoItau", "SpeedButton22",
         {"13", "19", "28", "30", "31"}, false},
        {356, -1, &TF::TabDupBancariaReal, "edtCodBarReal", "rgTipoLayoutReal", "dbtTipoCodBarReal",
         "psqTipoCodBarReal", "lblTipoCodBarReal", "dbtCodBancoFornReal", "dbeCampoBoletoReal", "SpeedButton16",
         {"30", "31"}, false},
        {399, -1, &TF::TabSheet2, "edtCodBarHSBC", "rgTipoLayoutHSBC", "dbtTipoCodBarHSBC", "psqTipoCodBarHSBC",
         "lblTipoCodBarHSBC", "DBEdit13", "dbeCampoBoletoHSBC", "SpeedButton12", {"31"}, false},
        {409, -1, &TF::TabDupBancariaUnb, "edtCodBarUnb", "rgTipoLayoutUnb", "dbtTipoCodBarUnb", "psqTipoCodBarUnb",
         "lblTipoCodBarUnb", "dbtCodBancoFornUnb", "dbeCampoBoletoUnb", "SpeedButton18", {"30", "31"}, false},
        {422, -1, &TF::tabSafraTitulo, "edtSafraCodBarraTT", "rgpSafraTipoLayout", "edtSafraTipoCodBarraTT",
         "btnSafraTipoCodigoBarra", "LblTipoCodigoBarraSafra", "edtSafraBancoFornecedorTT", "edtSafraCampoCodBarraTT",
         "btnSafraCodBarraLimpa", {"CAB", "COB"}, true},
        {637, -1, &TF::tabSofisaTT, "edtSofisaCodBarraTT", "rgpSofisaTipoLayout", "edtSofisaTipoCodBarraTT",
         "btnSofisaTipoCodigoBarra", "LblTipoCodigoBarraSofisa", "edtSofisaBancoFornecedorTT",
         "edtSofisaCampoCodBarraTT", "btnSofisaCodBarraLimpa", {"30", "31"}, true},
        {745, -1, &TF::TabDupBancariaCtb, "edtCodBarCtb", "rgTipoLayoutCtb", "dbtTipoCodBarCtb", "psqTipoCodBarCtb",
         "lblTipoCodBarCtb", "dbtCodBancoFornCtb", "dbeCampoBoletouCtb", "SpeedButton20", {"081"}, false},
        {748, -1, &TF::TbSDupBancariaSicredi, "Edt_CodBarraSicredi", "RdGTipoLayoutSicredi", "DBEd_TipoCodBarSicredi",
         "SpB_TipoCodigoBarraSicredi", "LblTipoCodigoBarraSicredi", "DBEdt_CodBancoFornSicredi", "DBEdit210",
         "SpB_CodigoBarraSicredi", {"30", "31"}, true},
        {756, -1, &TF::TbSDupBancariaSicoob, "EdtCodBarraSicoob", "RdGTipoLayoutSicoob", "DBEdTipoCodBarSicoob",
         "SpBTipoCodigoBarraSicoob", "LblTipoCodigoBarraSicoob", "DBEdtCodBancoFornSicoob", "DBEdit184",
         "SpBCodigoBarraSicoob", {"30", "31"}, true},
    };
    return d;
}

// The columns a slip's layout may fill: the parts of its bar code.
constexpr const char* kColunasBoleto[] = {"CARTEIRA",    "VALOR_DOCUMENTO", "FATOR_VENCIMENTO", "CODIGO_BANCO",
                                          "DIGITO_CODIGO_BARRA", "NOSSO_NUMERO", "MOEDA",          "CAMPO_LIVRE"};

void ColunaDeBoleto(const std::string& coluna) {
    for (const char* c : kColunasBoleto)
        if (rtl::SameText(coluna, c)) return;
    throw rtl::Exception("O campo \"" + coluna +
                         "\" do leiaute do código de barras não é uma parte do boleto. Verifique o tipo de código "
                         "de barras!");
}

constexpr const char* kAdvertencia = ".:: Advertência ::.";
constexpr const char* kInformeBanco = "Informe o banco do fornecedor/pagamento para continuar!";

std::string TextoCampo(const db::Field& f) {
    if (f.DataType() == db::FieldType::Float) return rtl::FormatFloat("0.##", f.IsNull() ? 0.0 : f.AsFloat());
    return f.IsNull() || f.AsString().empty() ? " " : f.AsString();
}

}  // namespace

ui::RadioGroup* TF_Titulo_Pagar_Detalhe_Modalidade::EscolhaLayout(ui::TabSheet* aba, const char* nome, int l) {
    auto* g = desenho::Cria<ui::RadioGroup>(this, aba, nome, l, 4, 300, 52);
    g->Caption = " Tipo Lay-Out ";
    g->Items = std::vector<std::string>{"Código de Barra", "Linha Digitável"};
    g->Columns = 2;
    g->ItemIndex = 0;
    return g;
}

void TF_Titulo_Pagar_Detalhe_Modalidade::MontaBoletos() {
    db::DataSource* ds = titulo_.DS_Titulo_Modalidade;
    Q_Grid = CriaConsulta(this, "Q_Grid");
    Q_Grid->CachedUpdates = true;
    Q_Grid->UpdateObject = &Upd_Grid;
    Upd_Grid.Name = "Upd_Grid";
    DS_Grid = std::make_unique<db::DataSource>(Q_Grid);
    DS_Grid->Name = "DS_Grid";
    Q_Grid->BeforeInsert = [](db::Dataset&) { throw rtl::EAbort(); };
    Q_Grid->BeforeScroll = [this](db::Dataset&) { SetaValorCampoBoleto(false); };
    Q_Grid->AfterScroll = [this](db::Dataset&) { SetaValorCampoBoleto(false); };

    for (const DefBoleto& d : DefBoletos()) {
        Boleto b;
        b.banco = d.banco;
        b.cnab240 = d.cnab240;
        b.avisaBanco = d.avisaBanco;
        b.santander = d.banco == 33;
        b.guardaCodigo = d.banco == 341 || d.banco == 422;
        b.aparaTexto = d.banco == 745;
        b.formasVerificadas = d.formas;
        b.aba = this->*d.aba;
        ui::TabSheet* a = b.aba;
        b.bancoBoleto =
            desenho::CampoRotulado(this, a, d.bancoBoleto, "Banco do Boleto", ds, "CODIGO_BANCO_FORNECEDOR", 8, 4, 60);
        b.layout = EscolhaLayout(a, d.layout, 280);
        desenho::Rotulo(this, a, std::string("lbl") + d.codigo, "Código de Barras / Linha Digitável", 8, 52);
        b.codigo = new ui::Edit(this);
        b.codigo->Parent = a;
        b.codigo->Name = d.codigo;
        b.codigo->MaxLength = 47;
        b.codigo->SetBounds(8, 68, 420, 21);
        if (*d.limpa) b.limpa = desenho::Botao(this, a, d.limpa, "Limpa", "", 432, 66, 60, 25);
        b.tipo = desenho::CampoRotulado(this, a, d.tipo, "Tipo Código de Barras", ds, "ID_TIPO_CODBAR", 8, 96, 60);
        b.pesquisaTipo = desenho::BotaoPesquisa(this, b.tipo, d.pesquisaTipo, "Pesquisa Tipo de Código de Barras");
        b.rotuloTipo = desenho::Rotulo(this, a, d.rotuloTipo, "", 100, 116);
        b.rotuloTipo->Width = 320;
        b.grade = new ui::DBGrid(this);
        b.grade->Parent = a;
        b.grade->Name = std::string("grd") + d.codigo;
        b.grade->SetBounds(8, 144, 420, 150);
        b.grade->DataSource = DS_Grid.get();
        b.grade->ReadOnly = true;
        b.grade->AddColumn("DESCRICAO_CAMPO", "Campo", 200);
        b.grade->AddColumn("VALOR_CAMPO", "Valor", 200);
        b.valorCampo = desenho::CampoRotulado(this, a, d.valorCampo, "Valor do Campo", DS_Grid.get(), "VALOR_CAMPO",
                                              440, 144, 200);
        Boletos.push_back(b);
    }
    for (Boleto& b : Boletos) {
        b.codigo->OnExit = [this](ui::Component* s) { CodigoBarraExit(s); };
        b.codigo->OnKeyDown = [this](ui::Component* s, ui::Word& k, ui::ShiftState sh) { CodigoBarraKeyDown(s, k, sh); };
        b.tipo->OnExit = [this](ui::Component* s) { TipoCodBarExit(s); };
        b.pesquisaTipo->OnClick = [this](ui::Component* s) { TipoCodBarClick(s); };
        Boleto* bp = &b;
        b.valorCampo->OnExit = [this](ui::Component*) { SetaValorCampoBoleto(false); };
        b.layout->OnClick = [this](ui::Component*) { MontaGradeCamposBoleto(); };
        if (b.limpa)
            b.limpa->OnClick = [bp](ui::Component*) {
                bp->codigo->Clear();
                bp->aplicado.clear();
                FocaControle(bp->codigo);
            };
    }
    SQL_Boleto = "SELECT /*PRG #6018 */ :DESCRICAO_CAMPO DESCRICAO_CAMPO, :VALOR_CAMPO VALOR_CAMPO, "
                 ":NOME_CAMPO NOME_CAMPO FROM DUAL";
}

TF_Titulo_Pagar_Detalhe_Modalidade::Boleto* TF_Titulo_Pagar_Detalhe_Modalidade::BoletoMostrado() {
    db::Dataset* m = MainTable ? MainTable : titulo_.Q_Titulo_Modalidade;
    if (!m || !m->Active()) return nullptr;
    const int banco = static_cast<int>(m->FieldByName("CODIGO_BANCO_MODALIDADE").AsFloat());
    const int cnab240 = leiaute_pagfor == "CNAB 240" ? 1 : 0;
    for (Boleto& b : Boletos)
        if (b.banco == banco && (b.cnab240 < 0 || b.cnab240 == cnab240)) return &b;
    return nullptr;
}

TF_Titulo_Pagar_Detalhe_Modalidade::Boleto* TF_Titulo_Pagar_Detalhe_Modalidade::BoletoDe(const ui::Component* c) {
    for (Boleto& b : Boletos)
        if (b.codigo == c || b.tipo == c || b.pesquisaTipo == c || b.layout == c) return &b;
    return nullptr;
}

void TF_Titulo_Pagar_Detalhe_Modalidade::VerificaCodigoBoleto(Boleto& b) {
    db::Dataset* m = MainTable;
    const bool linha = b.layout->ItemIndex() != 0;
    if (b.avisaBanco && rtl::Trim(b.bancoBoleto->Text()).empty() && !rtl::Trim(b.codigo->Text()).empty()) {
        ui::MessageDlgCaption(kAdvertencia, kInformeBanco, ui::MsgDlgType::mtWarning, ui::mbOK);
        RecusaComFoco(b.bancoBoleto);
    }
    // What a paste or a reader brings around the digits is not part of the code.
    if (b.codigo->Text() != "!") b.codigo->Text = SomenteDigitos(b.codigo->Text());
    const std::string texto = b.codigo->Text();
    const std::string forma = m->FieldByName("MODALIDADE_PAGAMENTO").AsString();
    bool verifica = std::find(b.formasVerificadas.begin(), b.formasVerificadas.end(), forma) !=
                    b.formasVerificadas.end();
    // The newer tabs look the code up in their list's text ("30, 31"), so a
    // piece of it such as "3" is verified as well.
    if (b.avisaBanco && !forma.empty()) {
        std::string lista;
        for (const std::string& f : b.formasVerificadas) lista += (lista.empty() ? "" : ", ") + f;
        verifica = lista.find(forma) != std::string::npos;
    }
    if (!verifica || texto.empty()) return;
    if (linha) {
        if (texto.size() != 47)
            Recusa("Atenção! Quantidade de dígitos da Linha Digitável Incorreta!", ui::MsgDlgType::mtError, b.codigo);
        if (!ValidaLinhaDigitavel(texto))
            Recusa("Atenção! Linha Digitável Incorreta!\rDac´s da Linha Digitável não conferem!",
                   ui::MsgDlgType::mtError, b.codigo);
    } else {
        if (texto.size() != 44)
            Recusa("Atenção! Quantidade de dígitos do Código de Barra Incorreta!", ui::MsgDlgType::mtError, b.codigo);
        if (!DigitoCodigoBarras(texto))
            Recusa("Atenção! Código de Barra Incorreto!\rDígito verificador do Código de Barras não confere!",
                   ui::MsgDlgType::mtError, b.codigo);
    }
    if (b.santander && (m && m->Editing()))
        m->FieldByName("CODIGO_BARRA_BOLETO").SetAsString(linha ? LinhaDigitavelParaCodigoBarras(texto) : texto);
}

void TF_Titulo_Pagar_Detalhe_Modalidade::RecusaComFoco(ui::Control* destino) {
    emSaida_ = true;
    rtl::ScopeExit fim([this] { emSaida_ = false; });
    FocaControle(destino);
    throw rtl::EAbort();
}

void TF_Titulo_Pagar_Detalhe_Modalidade::CodigoBarraExit(ui::Component* Sender) {
    Boleto* b = BoletoDe(Sender);
    if (!b || !MainTable || emSaida_) return;
    VerificaCodigoBoleto(*b);
    // Tab stores what Enter stores, for a bar code as for a typed line.
    if (b->codigo->Text() != b->aplicado) EnterBoleto(*b);
}

void TF_Titulo_Pagar_Detalhe_Modalidade::CodigoBarraKeyDown(ui::Component* Sender, ui::Word& Key, ui::ShiftState) {
    Boleto* b = BoletoDe(Sender);
    if (!b || Key != ui::VK_RETURN) return;
    if (b->codigo->Text() != "!") b->codigo->Text = SomenteDigitos(b->codigo->Text());
    EnterBoleto(*b);
}

void TF_Titulo_Pagar_Detalhe_Modalidade::EnterBoleto(Boleto& b) {
    const std::string texto = b.aparaTexto ? rtl::Trim(b.codigo->Text()) : b.codigo->Text();
    if (texto.empty()) b.aplicado.clear();
    if (texto.empty() || texto == "!") return;
    SetarCodBarraBoleto();
    b.aplicado = b.codigo->Text();
    db::Dataset* m = MainTable;
    if (!b.guardaCodigo || !(m && m->Editing())) return;
    m->FieldByName("LINHA_DIGITAVEL_BOLETO").Clear();
    m->FieldByName("CODIGO_BARRA_BOLETO").Clear();
    if (texto.size() == 44) m->FieldByName("CODIGO_BARRA_BOLETO").SetAsString(texto);
    if (texto.size() == 47) {
        m->FieldByName("LINHA_DIGITAVEL_BOLETO").SetAsString(texto);
        m->FieldByName("CODIGO_BARRA_BOLETO").SetAsString(LinhaDigitavelParaCodigoBarras(texto));
    }
}

void TF_Titulo_Pagar_Detalhe_Modalidade::SetarCodBarraBoleto() {
    Boleto* b = BoletoMostrado();
    if (!b) return;
    const std::string texto = b->codigo->Text();
    if (texto.empty() || texto == "!") return;
    db::Dataset* m = MainTable;
    // Whatever happens below, the grid shows the row as it then stands.
    struct Reconstroi {
        TF* f;
        ~Reconstroi() { f->MontaGradeCamposBoleto(); }
    } reconstroi{this};

    const bool linha = b->layout->ItemIndex() != 0;
    const size_t esperado = linha ? 47 : 44;
    if (texto.size() != esperado || SomenteDigitos(texto) != texto)
        Recusa(linha ? "Atenção! Quantidade de dígitos da Linha Digitável Incorreta!"
                     : "Atenção! Quantidade de dígitos do Código de Barra Incorreta!",
               ui::MsgDlgType::mtError, b->codigo);

    db::Query q("Data_Base");
    q.SQL.SetText(
        "SELECT /*PRG #6018 */ C.NOME_CAMPO, C.POSICAO, C.TAMANHO, C.ORDEM"
        "  FROM KORVA_FIN.V_CONFIG_BOLETO C"
        " WHERE NVL(C.ID_TIPO_CODBAR, 0) = :tipo AND C.TIPO = :layout"
        " ORDER BY C.ORDEM");
    const db::Field& tipo = m->FieldByName("ID_TIPO_CODBAR");
    q.ParamByName("tipo").SetAsFloat(tipo.IsNull() ? 0 : tipo.AsFloat());
    q.ParamByName("layout").SetAsFloat(b->layout->ItemIndex());
    q.Open();
    if (q.IsEmpty()) return;
    struct Fatia {
        std::string coluna;
        int posicao, tamanho;
    };
    std::vector<Fatia> fatias;
    int posicaoMaxima = 0;
    for (q.First(); !q.Eof(); q.Next()) {
        Fatia f{rtl::Trim(q.FieldByName("NOME_CAMPO").AsString()), static_cast<int>(q.FieldByName("POSICAO").AsInteger()),
                static_cast<int>(q.FieldByName("TAMANHO").AsInteger())};
        ColunaDeBoleto(f.coluna);
        posicaoMaxima = std::max(posicaoMaxima, f.posicao + f.tamanho - 1);
        fatias.push_back(f);
    }
    q.Close();
    if (static_cast<int>(texto.size()) < posicaoMaxima)
        Recusa(
            "Atenção! Quantidade de dígitos do Código de Barra é insuficiente para a parametrização desse "
            "banco!\rExistem campos parametrizados que vão até a posição " +
                std::to_string(posicaoMaxima) + " e o código de barras informado possui apenas " +
                std::to_string(texto.size()) + " posições.",
            ui::MsgDlgType::mtError, b->codigo);
    if (!m->Editing()) m->Edit();
    for (const Fatia& f : fatias) m->FieldByName(f.coluna).Clear();
    for (const Fatia& f : fatias) {
        const std::string fatia = f.posicao >= 1 && f.posicao <= static_cast<int>(texto.size())
                                      ? texto.substr(f.posicao - 1, f.tamanho)
                                      : std::string();
        db::Field& campo = m->FieldByName(f.coluna);
        if (campo.IsNull()) {
            if (rtl::SameText(f.coluna, "VALOR_DOCUMENTO"))
                campo.SetAsFloat(fatia.empty() ? 0.0 : std::stod(fatia) / 100);
            else
                campo.SetAsString(fatia);
        } else if (campo.DataType() == db::FieldType::Float) {
            campo.SetAsString(rtl::FormatFloat("0.##", campo.AsFloat()) + fatia);
        } else {
            campo.SetAsString(campo.AsString() + fatia);
        }
    }
}

void TF_Titulo_Pagar_Detalhe_Modalidade::MontaGradeCamposBoleto() {
    Boleto* b = BoletoMostrado();
    db::Dataset* m = MainTable;
    if (!b || !m || m->FieldByName("ID_TIPO_CODBAR").IsNull()) return;
    auto q = ConsultaAberta(
        "SELECT DISTINCT /*PRG #6018 */ C.DESCRICAO, C.NOME_CAMPO  FROM KORVA_FIN.V_CONFIG_BOLETO C WHERE"
        " NVL(C.ID_TIPO_CODBAR, 0) = :tipo AND C.TIPO = :layout",
        {{"tipo", m->FieldByName("ID_TIPO_CODBAR").AsFloat()}, {"layout", b->layout->ItemIndex()}});
    std::vector<std::pair<std::string, std::string>> pares;
    for (q->First(); !q->Eof(); q->Next())
        pares.emplace_back(q->Fields(0).AsString(), rtl::Trim(q->Fields(1).AsString()));
    q->Close();
    // Rebuilding the grid must not write its old values into the row.
    auto antes = Q_Grid->BeforeScroll;
    auto depois = Q_Grid->AfterScroll;
    Q_Grid->BeforeScroll = nullptr;
    Q_Grid->AfterScroll = nullptr;
    Q_Grid->Close();
    if (!pares.empty()) {
        std::string sql;
        for (size_t i = 0; i < pares.size(); ++i) {
            const std::string n = std::to_string(i);
            sql += (i ? " UNION ALL " : "") + std::string("SELECT /*PRG #6018 */ :d") + n + " DESCRICAO_CAMPO, :v" + n +
                   " VALOR_CAMPO, :n" + n + " NOME_CAMPO FROM DUAL";
        }
        Q_Grid->SQL.SetText(sql);
        for (size_t i = 0; i < pares.size(); ++i) {
            const std::string n = std::to_string(i);
            const db::Field* campo = m->FindField(pares[i].second);
            Q_Grid->ParamByName("d" + n).SetAsString(pares[i].first);
            Q_Grid->ParamByName("v" + n).SetAsString(campo ? TextoCampo(*campo) : " ");
            Q_Grid->ParamByName("n" + n).SetAsString(pares[i].second);
        }
        Q_Grid->Open();
    }
    Q_Grid->BeforeScroll = antes;
    Q_Grid->AfterScroll = depois;
}

void TF_Titulo_Pagar_Detalhe_Modalidade::SetaValorCampoBoleto(bool todosCampos) {
    db::Dataset* m = MainTable ? MainTable : titulo_.Q_Titulo_Modalidade;
    if (!(m && m->Editing()) || !Q_Grid->Active() || Q_Grid->IsEmpty()) return;
    if (Q_Grid->State() == db::dsEdit) Q_Grid->Post();
    auto copia = [&] {
        const std::string nome = rtl::Trim(Q_Grid->FieldByName("NOME_CAMPO").AsString());
        if (nome.empty()) return;
        ColunaDeBoleto(nome);
        const std::string valor = rtl::Trim(Q_Grid->FieldByName("VALOR_CAMPO").AsString());
        db::Field& f = m->FieldByName(nome);
        if (valor.empty())
            f.Clear();
        else
            f.SetAsString(valor);
    };
    if (!todosCampos) {
        copia();
        return;
    }
    auto antes = Q_Grid->BeforeScroll;
    auto depois = Q_Grid->AfterScroll;
    Q_Grid->BeforeScroll = nullptr;
    Q_Grid->AfterScroll = nullptr;
    for (Q_Grid->First(); !Q_Grid->Eof(); Q_Grid->Next()) copia();
    Q_Grid->BeforeScroll = antes;
    Q_Grid->AfterScroll = depois;
}

double TF_Titulo_Pagar_Detalhe_Modalidade::BuscaTipoCodBarPadrao(double banco) {
    rtl::Variant v = ValorConsulta(
        "SELECT /*PRG #6018 */ ID_TIPO_CODBAR FROM KORVA_FIN.TIPO_CODBAR"
        " WHERE CODIGO_BANCO = :banco AND CODIGO_BARRA_PADRAO = 1 ORDER BY ID_TIPO_CODBAR",
        {{"banco", banco}});
    return Numero(v);
}

void TF_Titulo_Pagar_Detalhe_Modalidade::TipoCodBarExit(ui::Component* Sender) {
    Boleto* b = BoletoDe(Sender);
    db::Dataset* m = MainTable;
    if (!b || !m || emSaida_) return;
    if (b->banco == 748 && rtl::Trim(m->FieldByName("ID_TIPO_CODBAR").AsString()).empty()) return;
    const db::Field& bancoBoleto = m->FieldByName("CODIGO_BANCO_FORNECEDOR");
    if (bancoBoleto.IsNull()) {
        ui::MessageDlgCaption(kAdvertencia, kInformeBanco, ui::MsgDlgType::mtWarning, ui::mbOK);
        ui::Control* foco = b->banco == 748 ? b->tipo : b->bancoBoleto;
        if (!foco->CanFocus()) throw rtl::EAbort();
        RecusaComFoco(foco);
    }
    try {
        rtl::Variant d = ValorConsulta(
            "SELECT /*PRG #6018 */ DESCRICAO FROM KORVA_FIN.TIPO_CODBAR"
            " WHERE ID_TIPO_CODBAR = :tipo AND CODIGO_BANCO = :banco",
            {{"tipo", m->FieldByName("ID_TIPO_CODBAR").Value()}, {"banco", bancoBoleto.AsFloat()}});
        b->rotuloTipo->Caption = Texto(d);
    } catch (const rtl::EAbort&) {
        throw;
    } catch (const std::exception&) {
        // The older tabs keep their label when the lookup fails.
        if (b->avisaBanco) throw;
    }
    MontaGradeCamposBoleto();
}

void TF_Titulo_Pagar_Detalhe_Modalidade::TipoCodBarClick(ui::Component* Sender) {
    Boleto* b = BoletoDe(Sender);
    db::Dataset* m = MainTable;
    if (!b || !m) return;
    FocaControle(b->tipo);
    if (b->banco == 1 && m->FieldByName("CODIGO_BANCO_FORNECEDOR").IsNull()) {
        FocaControle(b->bancoBoleto);
        throw rtl::EAbort();
    }
    F_PesquisaGlobal->Query->Close();
    F_PesquisaGlobal->Query->SQL.SetText(
        "SELECT /*PRG #6018 */ DESCRICAO \"Descrição\", ID_TIPO_CODBAR \"Código\""
        "  FROM KORVA_FIN.TIPO_CODBAR"
        " WHERE CODIGO_BANCO = :codigo_banco AND DESCRICAO LIKE :wordsearch");
    F_PesquisaGlobal->Query->ParamByName("codigo_banco").SetValue(m->FieldByName("CODIGO_BANCO_FORNECEDOR").Value());
    F_PesquisaGlobal->ResultField = 2;
    F_PesquisaGlobal->WordSearch = true;
    const rtl::Variant v = F_PesquisaGlobal->Open();
    if (v.IsNullOrEmpty()) return;
    if (!m->Editing()) m->Edit();
    m->FieldByName("ID_TIPO_CODBAR").SetValue(v);
    TipoCodBarExit(b->tipo);
}

}  // namespace korva
