// The NF-e TXT import-file generator: reads the requested invoices through
// their kind's queries, writes their records (U_NFe_Registros) into one file
// of the company's NF-e folder and a copy of each text into the database,
// lists the invoices that gave no text, and shows the conference print and
// the web-emitter question of an interactive run.
#include "printing/U_NFe.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>

#include "frame/U_Consultas.h"
#include "frame/U_Funcoes.h"
#include "frame/U_KORVA.h"
#include "frame/U_Navegador.h"
#include "frame/forms/C_Relatorio_Default.h"
#include "frame/forms/U_Campos.h"
#include "frame/forms/U_Desenho.h"
#include "frame/forms/U_Preview.h"
#include "platform/db/query.h"
#include "platform/report/banded.h"
#include "platform/report/dataset_source.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/encoding.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/format.h"
#include "platform/rtl/strings.h"
#include "platform/ui/application.h"
#include "platform/ui/comctrls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/stdctrls.h"
#include "printing/U_NFe_Consultas.h"
#include "printing/U_NFe_Msg.h"
#include "printing/U_NFe_Registros.h"

namespace korva {

TF_NFe* F_NFe = nullptr;

namespace {


// The header lookups of the message list: number, series and addressee.
#define LOOKUP_ENTRADA(entidade)                                                                             \
    "SELECT /*PRG #8110*/ LPAD(TO_CHAR(NE.NOTA_ENTRADA), 9, '0') NOTA, LPAD(NE.SERIE, 3, '0') SERIE,\n"     \
    "       SUBSTR(" entidade ", 1, 40) DESTINATARIO\n"                                                      \
    "  FROM KORVA_MAT.NOTA_ENTRADA NE\n"                                                                     \
    "  LEFT JOIN KORVA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = NE.CODIGO_FORNECEDOR\n"                    \
    "  LEFT JOIN KORVA_VEN.ENTIDADE E ON E.ID_ENTIDADE = F.ID_ENTIDADE\n"                                    \
    "  LEFT JOIN KORVA_FIN.CLIENTE CL ON CL.CODIGO_CLIENTE = NE.CODIGO_CLIENTE\n"                            \
    " WHERE NE.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA\n"                                                 \
    " ORDER BY NE.SERIE, NE.NOTA_ENTRADA"
#define LOOKUP_SAIDA(parceiro)                                                                               \
    "SELECT /*PRG #8110*/ LPAD(TO_CHAR(NS.NOTA_SAIDA), 9, '0') NOTA, LPAD(NS.SERIE, 3, '0') SERIE,\n"       \
    "       SUBSTR(" parceiro ", 1, 40) DESTINATARIO\n"                                                      \
    "  FROM KORVA_MAT.NOTA_SAIDA NS\n"                                                                       \
    "  LEFT JOIN KORVA_FIN.CLIENTE CL ON CL.CODIGO_CLIENTE = NS.CODIGO_CLIENTE\n"                            \
    "  LEFT JOIN KORVA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = NS.CODIGO_FORNECEDOR\n"                    \
    " WHERE NS.SEQUENCIAL_NOTA_SAIDA = :SEQUENCIAL_NOTA\n"                                                   \
    " ORDER BY NS.SERIE, NS.NOTA_SAIDA"


// The seven kinds and the queries they take.
struct TipoNFe {
    const char* tpnf;
    db::Query* TF_NFe::*cabecalho;
    db::Query* TF_NFe::*itens;
    db::Query* TF_NFe::*referenciadas;  // null for the kinds without them
    const char* consulta;                // the header lookup of the message list
    bool entrada;                        // keyed by SEQUENCIAL_NOTA_ENTRADA
};

const TipoNFe kTipos[] = {
    {"F", &TF_NFe::Q_NF_Faturamento, &TF_NFe::Q_NFItem_Faturamento, nullptr,
     LOOKUP_SAIDA("CL.CODIGO_CLIENTE || ' - ' || CL.RAZAO_SOCIAL"), false},
    {"A", &TF_NFe::Q_NF_Avulsa, &TF_NFe::Q_NFItem_Avulsa, &TF_NFe::Q_NF_ReferenciadasAvulsa,
     LOOKUP_SAIDA("CL.CODIGO_CLIENTE || ' - ' || CL.RAZAO_SOCIAL"), false},
    {"DE", &TF_NFe::Q_NF_DevolucaoEntrada, &TF_NFe::Q_NFItem_DevolucaoEntrada, &TF_NFe::Q_NF_ReferenciadasDevEntrada,
     LOOKUP_SAIDA("F.CODIGO_FORNECEDOR || ' - ' || F.RAZAO_SOCIAL"), false},
    {"DS", &TF_NFe::Q_NF_DevolucaoSaida, &TF_NFe::Q_NFItem_DevolucaoSaida, &TF_NFe::Q_NF_ReferenciadasDevSaida,
     LOOKUP_ENTRADA("CL.CODIGO_CLIENTE || ' - ' || CL.RAZAO_SOCIAL"), true},
    {"FE", &TF_NFe::Q_NF_FaturamentoEntrada, &TF_NFe::Q_NFItem_FaturamentoEntrada, nullptr,
     LOOKUP_ENTRADA("E.CODIGO_ENTIDADE || ' - ' || E.NOME"), true},
    {"ES", &TF_NFe::Q_NF_EntradaSuprimento, &TF_NFe::Q_NFItem_EntradaSuprimento, nullptr,
     LOOKUP_ENTRADA("E.CODIGO_ENTIDADE || ' - ' || E.NOME"), true},
    {"EC", &TF_NFe::Q_NF_Cooperados, &TF_NFe::Q_NFItem_Cooperados, nullptr,
     LOOKUP_ENTRADA("E.CODIGO_ENTIDADE || ' - ' || E.NOME"), true},
};

#undef LOOKUP_ENTRADA
#undef LOOKUP_SAIDA

const TipoNFe* Tipo(const std::string& tpnf) {
    for (const TipoNFe& t : kTipos)
        if (tpnf == t.tpnf) return &t;
    return nullptr;
}

bool Entre(const std::string& tpnf, std::initializer_list<const char*> tipos) {
    for (const char* t : tipos)
        if (tpnf == t) return true;
    return false;
}

// The database copy: inserted the first time, updated afterwards.
std::string SqlCopia(bool entrada) {
    const std::string tabela = entrada ? "KORVA_MAT.ARQUIVO_TEXTO_NFE_ENTRADA" : "KORVA_MAT.ARQUIVO_TEXTO_NFE";
    const std::string chave = entrada ? "SEQUENCIAL_NOTA_ENTRADA" : "SEQUENCIAL_NOTA_SAIDA";
    return "DECLARE\n"
           "  V_EXISTE NUMBER;\n"
           "BEGIN\n"
           "  SELECT COUNT(*) INTO V_EXISTE FROM " + tabela + " WHERE " + chave + " = :SEQUENCIAL_NOTA;\n"
           "  IF V_EXISTE = 0 THEN\n"
           "    INSERT INTO " + tabela + " (" + chave + ", NFE, DATA_CRIACAO, USUARIO_CRIACAO)\n"
           "    VALUES (:SEQUENCIAL_NOTA, :NFE, SYSDATE, USER);\n"
           "  ELSE\n"
           "    UPDATE " + tabela + " SET NFE = :NFE, DATA_CRIACAO = SYSDATE, USUARIO_CRIACAO = USER\n"
           "     WHERE " + chave + " = :SEQUENCIAL_NOTA;\n"
           "  END IF;\n"
           "END;";
}

// Runs `passo`; a failure leaves with `mensagem`, a carriage return and the
// caught error's text.
template <class F>
void Envolve(const char* mensagem, F&& passo) {
    try {
        passo();
    } catch (const rtl::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        throw rtl::Exception(std::string(mensagem) + "\r" + e.what());
    }
}

// Whole numbers without decimals or separators.
std::string Inteiro(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.0f", v);
    return buf;
}

std::string SemReservados(const std::string& texto) {
    std::string r;
    for (char c : texto)
        if (!std::strchr("\\/:*?\"<>|", c)) r += c;
    return r;
}

// A host name or IPv4/IPv6 literal: letters, digits, ".", "-" (and ":" in
// brackets), nothing that could carry a path, user or another scheme.
bool HostValido(const std::string& host) {
    if (host.empty() || host.size() > 253) return false;
    if (host.front() == '[' && host.back() == ']') {
        for (size_t i = 1; i + 1 < host.size(); ++i)
            if (!std::isxdigit(static_cast<unsigned char>(host[i])) && host[i] != ':' && host[i] != '.') return false;
        return host.size() > 2;
    }
    if (host.front() == '-' || host.front() == '.') return false;
    for (char c : host)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-') return false;
    return true;
}

int PortaValida(const std::string& porta) {
    if (porta.empty() || porta.size() > 5 || !rtl::IsDigits(porta)) return 0;
    const int p = std::atoi(porta.c_str());
    return p >= 1 && p <= 65535 ? p : 0;
}

}  // namespace

const std::string& SqlNFEntradaSuprimento() {
    static const std::string s = nfe_consultas::CabecalhoEntrada("ES");
    return s;
}

const std::string& SqlNFItemEntradaSuprimento() {
    static const std::string s = nfe_consultas::ItensEntrada();
    return s;
}

TF_NFe::TF_NFe(ui::Component* owner) : ui::Form(owner) {
    Name = "F_NFe";
    Caption = " Nota Fiscal Eletrônica";
    Position = ui::FormPosition::poScreenCenter;
    BorderStyle = ui::FormBorderStyle::bsSingle;
    BorderIcons = ui::biSystemMenu;
    SetBounds(0, 0, 263 + kFrameWidth, 114 + kFrameHeight);

    auto rotulo = [this](const char* nome, const char* texto, int topo) {
        auto* r = desenho::Rotulo(this, this, nome, texto, 16, topo);
        r->SetBounds(16, topo, 240, 16);
        r->Visible = false;
        return r;
    };
    lblBuscandoNFs = rotulo("lblBuscandoNFs", "Buscando dados da Nota Fiscal", 12);
    lblMontandoNFe = rotulo("lblMontandoNFe", "Montando estrutura do arquivo NFe", 32);
    lblGravandoNFe = rotulo("lblGravandoNFe", "Gravando arquivo NFe", 52);
    GaugeProgressao = desenho::Cria<ui::ProgressBar>(this, this, "GaugeProgressao");
    GaugeProgressao->SetBounds(16, 80, 231, 20);
    GaugeProgressao->Font.Color = ui::clBlue;

    auto consulta = [this](const char* nome, const std::string& sql = {}) {
        db::Query* q = CriaConsulta(this, nome);
        if (!sql.empty()) q->SQL.SetText(sql);
        return q;
    };
    Q_NF = consulta("Q_NF");
    Q_NFItem = consulta("Q_NFItem");
    Q_NF_Referenciadas = consulta("Q_NF_Referenciadas");
    Q_Titulos = consulta("Q_Titulos", nfe_consultas::Titulos());
    Q_infCpl = consulta("Q_infCpl", nfe_consultas::InformacoesAdicionais());
    Q_TotalNFP = consulta("Q_TotalNFP", nfe_consultas::TotalNotasProdutor());
    Q_NPR = consulta("Q_NPR", nfe_consultas::NotasPromissorias());
    Q_NF_Faturamento = consulta("Q_NF_Faturamento", nfe_consultas::CabecalhoSaida("F"));
    Q_NFItem_Faturamento = consulta("Q_NFItem_Faturamento", nfe_consultas::ItensSaida());
    Q_NF_Avulsa = consulta("Q_NF_Avulsa", nfe_consultas::CabecalhoSaida("A"));
    Q_NFItem_Avulsa = consulta("Q_NFItem_Avulsa", nfe_consultas::ItensSaida());
    Q_NF_ReferenciadasAvulsa = consulta("Q_NF_ReferenciadasAvulsa", nfe_consultas::Referenciadas(false));
    Q_NF_DevolucaoEntrada = consulta("Q_NF_DevolucaoEntrada", nfe_consultas::CabecalhoSaida("DE"));
    Q_NFItem_DevolucaoEntrada = consulta("Q_NFItem_DevolucaoEntrada", nfe_consultas::ItensSaida());
    Q_NF_ReferenciadasDevEntrada = consulta("Q_NF_ReferenciadasDevEntrada", nfe_consultas::Referenciadas(false));
    Q_NF_DevolucaoSaida = consulta("Q_NF_DevolucaoSaida", nfe_consultas::CabecalhoEntrada("DS"));
    Q_NFItem_DevolucaoSaida = consulta("Q_NFItem_DevolucaoSaida", nfe_consultas::ItensEntrada());
    Q_NF_ReferenciadasDevSaida = consulta("Q_NF_ReferenciadasDevSaida", nfe_consultas::Referenciadas(true));
    Q_NF_FaturamentoEntrada = consulta("Q_NF_FaturamentoEntrada", nfe_consultas::CabecalhoEntrada("FE"));
    Q_NFItem_FaturamentoEntrada = consulta("Q_NFItem_FaturamentoEntrada", nfe_consultas::ItensEntrada());
    Q_NF_EntradaSuprimento = consulta("Q_NF_EntradaSuprimento", SqlNFEntradaSuprimento());
    Q_NFItem_EntradaSuprimento = consulta("Q_NFItem_EntradaSuprimento", SqlNFItemEntradaSuprimento());
    Q_NF_Cooperados = consulta("Q_NF_Cooperados", nfe_consultas::CabecalhoEntrada("EC"));
    Q_NFItem_Cooperados = consulta("Q_NFItem_Cooperados", nfe_consultas::ItensEntrada());

    Q_Relatorio = consulta(
        "Q_Relatorio",
        "SELECT V.*, DECODE(V.TIPO_DOCUMENTO, 0, 2, 1) TIPO_NOTA, LPAD(TO_CHAR(V.ID_NOTA_FISCAL), 8, '0') NOTA_SAIDA,\n"
        "       'FONE: ' || V.TELEFONE_EMITENTE FONE_EMITENTE,\n"
        "       KORVA.FORMATA_CNPJ(KORVA.SO_NUMERO(V.CGC_EMITENTE)) CNPJ_EMITENTE,\n"
        "       KORVA.FORMATA_CNPJ(KORVA.SO_NUMERO(V.CGC_TRANSPORTADORA)) CPF_CNPJ_TRANSPORTADORA,\n"
        "       KORVA.FORMATA_CNPJ(KORVA.SO_NUMERO(V.CPF_CNPJ_DESTINATARIO)) CNPJ_CPF_DESTINATARIO,\n"
        "       V.CEP_EMITENTE || ' - ' || V.MUNICIPIO_EMITENTE || ' - ' || V.UF_EMITENTE ENDERECO_MUNICIPIO,\n"
        "       V.LOGRADOURO_EMITENTE || ', ' || V.NUMERO_EMITENTE || ' - ' || V.BAIRRO_EMITENTE ENDERECO_REMETENTE,\n"
        "       V.LOGRADOURO_DESTINATARIO || ',' || V.NUMERO_DESTINATARIO ENDERECO_DESTINATARIO,\n"
        "       TO_CHAR(SYSDATE, 'HH24:MI') HORA_SAIDA,\n"
        "       DECODE(V.FORMA_PAGAMENTO, 0, 'PAGAMENTO A VISTA', 1, 'PAGAMENTO A PRAZO', 2, 'OUTROS') DESCRICAO_FATURAMENTO,\n"
        "       TO_DATE(V.DATA_EMISSAO, 'YYYY-MM-DD') DATA_EMISSAO_NOTA,\n"
        "       TO_DATE(V.DATA_SAIDA_ENTRADA, 'YYYY-MM-DD') DATA_SAIDA_ENTRADA_NOTA,\n"
        "       DECODE(V.MODALIDADE_FRETE, 0, 1, 1, 2) MODALIDADE_FRETES\n"
        "  FROM KORVA_NFE.VW_NFE2 V\n"
        " WHERE V.ID_NOTA_FISCAL IN (SELECT NUMERO FROM KORVA.CLAUSULA_IN WHERE CHAVE = 2)\n"
        " ORDER BY V.ID_NOTA_FISCAL");
    Q_RelatorioItens = consulta(
        "Q_RelatorioItens",
        // The unit value as a number whatever the session's decimal separator.
        "SELECT I.*, I.VALOR_UNITARIO_NUMERO VALOR_UNITARIO_NUMERICO\n"
        "  FROM KORVA_NFE.VW_ITEM_NFE2 I WHERE I.ID_NOTA_FISCAL = :NOTA ORDER BY I.SEQUENCIAL_ITEM_ENTRADA");
    Q_RelatorioFatura = consulta(
        "Q_RelatorioFatura",
        "SELECT F.*, TO_DATE(F.DVENC, 'YYYY-MM-DD') DATA_VENCIMENTO\n"
        "  FROM KORVA_NFE.VW_FATURA2 F WHERE F.ID_NOTA_FISCAL = :NOTA ORDER BY F.DVENC, F.NDUP");
    MontaRelatorio();
}

TF_NFe::~TF_NFe() {
    if (F_NFe == this) F_NFe = nullptr;
}

void TF_NFe::Passo(ui::Label* rotulo, bool ativo) {
    rotulo->Visible = true;
    rotulo->Font.Style = ativo ? ui::fsBold : ui::FontStyles(0);
    ui::Application->ProcessMessages();
}

void TF_NFe::gerarNFe(const TNronf& nronf, int count, const std::string& tpnf, double nfini, int funcaoEmissor) {
    const TipoNFe* tipo = Tipo(tpnf);
    if (!tipo) throw rtl::Exception("Tipo de nota fiscal desconhecido: \"" + tpnf + "\".");
    if (count < 1 || count > 200)
        throw rtl::Exception("Quantidade de notas inválida: " + std::to_string(count) + " (de 1 a 200).");
    arquivo_.clear();

    // 1. progress
    GaugeProgressao->Max = count;
    GaugeProgressao->Position = 0;
    lblBuscandoNFs->Caption = count < 2 ? "Buscando dados da Nota Fiscal" : "Buscando dados das Notas Fiscais";
    for (ui::Label* l : {lblBuscandoNFs, lblMontandoNFe, lblGravandoNFe}) l->Visible = false;

    // 2. the company's NF-e parameters
    db::Query par("Data_Base");
    par.SQL.SetText(
        "SELECT /*PRG #8110*/ PASTA_DESTINO_NFE, IDENTIFICACAO_AMBIENTE_NFE, TRIM(IP_NFE) IP_NFE,\n"
        "       TRIM(TO_CHAR(PORTA_NFE)) PORTA_NFE, TIPO_EMISSOR, IMPRIME_DANFE_CONFERENCIA\n"
        "  FROM KORVA_VEN.PARAMETROS WHERE CODIGO_EMPRESA = :EMPRESA");
    par.ParamByName("EMPRESA").SetValue(EmpresaAtual());
    par.Open();
    const std::string pasta = Texto(par.FieldByName("PASTA_DESTINO_NFE"));
    const int ambiente = static_cast<int>(Numero(par.FieldByName("IDENTIFICACAO_AMBIENTE_NFE")));
    const std::string ip = TextoAparado(par.FieldByName("IP_NFE"));
    const std::string porta = TextoAparado(par.FieldByName("PORTA_NFE"));
    const int tipoEmissor = static_cast<int>(Numero(par.FieldByName("TIPO_EMISSOR")));
    const int conferencia = static_cast<int>(Numero(par.FieldByName("IMPRIME_DANFE_CONFERENCIA")));
    par.Close();

    // 3. the request matrix
    TMnota pedidos{};
    int nPedidos = 0;
    LimpaClausulaIn(1);
    {
        db::Query busca("Data_Base");
        busca.SQL.SetText(tipo->consulta);
        for (int i = 1; i <= count; ++i) {
            InsereClausulaIn(1, rtl::Variant(nronf[i]));
            busca.Close();
            busca.ParamByName("SEQUENCIAL_NOTA").SetAsInteger(nronf[i]);
            busca.Open();
            if (busca.Eof()) continue;
            ++nPedidos;
            pedidos[nPedidos][1] = std::to_string(nronf[i]);
            pedidos[nPedidos][2] = Texto(busca.FieldByName("NOTA"));
            pedidos[nPedidos][3] = Texto(busca.FieldByName("SERIE"));
            pedidos[nPedidos][4] = Texto(busca.FieldByName("DESTINATARIO"));
        }
    }

    // 4. the kind's queries
    Q_NF->Close();
    Q_NFItem->Close();
    Q_NF_Referenciadas->Close();
    Q_NF->SQL.Assign((this->*(tipo->cabecalho))->SQL);
    Q_NFItem->SQL.Assign((this->*(tipo->itens))->SQL);
    Q_NF_Referenciadas->SQL.Clear();
    if (tipo->referenciadas) Q_NF_Referenciadas->SQL.Assign((this->*(tipo->referenciadas))->SQL);

    // 5. read
    Passo(lblBuscandoNFs, true);
    Envolve(" - Erro ao selecionar os dados da(s) nota(s): ", [&] { Q_NF->Open(); });

    std::vector<std::string> processados;
    double menor = 999999999, maior = 0, proximo = nfini;
    std::string textoArquivo, sufixo;
    const bool escreve = tipoEmissor == 2;

    // 6. compose
    if (!Q_NF->Eof()) {
        if (funcaoEmissor == 1) {
            Show();
            Passo(lblBuscandoNFs, false);
            Passo(lblMontandoNFe, true);
        }
        LimpaClausulaIn(2);
        auto insereDocumento = [&] {
            const db::Field& id = Q_NF->FieldByName("ID_NOTA_FISCAL");
            if (!id.IsNull()) InsereClausulaIn(2, rtl::Variant(id.AsFloat()));
        };
        if (tipoEmissor == 1) {
            for (Q_NF->First(); !Q_NF->Eof(); Q_NF->Next()) insereDocumento();
        } else {
            for (Q_NF->First(); !Q_NF->Eof(); Q_NF->Next()) {
                insereDocumento();
                GaugeProgressao->StepBy(1);
                ui::Application->ProcessMessages();
                const double chave = Q_NF->FieldByName("SEQUENCIAL_NOTA").AsFloat();
                if (processados.size() < 200) processados.push_back(Inteiro(chave));

                std::string extra;
                if (Entre(tpnf, {"F", "A", "DE", "FE", "DS"})) {
                    Envolve(" - Erro ao selecionar as informações adicionais da nota: ", [&] {
                        if (!Q_infCpl->SQL.IsEmpty()) {
                            Q_infCpl->Close();
                            Q_infCpl->ParamByName("SEQUENCIAL_NOTA").SetAsFloat(chave);
                            Q_infCpl->ParamByName("CODIGO_EMPRESA")
                                .SetAsFloat(Q_NF->FieldByName("CODIGO_EMPRESA").AsFloat());
                            Q_infCpl->ParamByName("TPNF").SetAsString(tpnf);
                            Q_infCpl->Open();
                            for (; !Q_infCpl->Eof(); Q_infCpl->Next())
                                extra += Texto(Q_infCpl->FieldByName("OBSERVACAO")) + " ";
                        }
                        if (tpnf == "FE" && !Q_TotalNFP->SQL.IsEmpty()) {
                            Q_TotalNFP->Close();
                            Q_TotalNFP->ParamByName("SEQUENCIAL_NOTA").SetAsFloat(chave);
                            Q_TotalNFP->ParamByName("ID_PROPRIEDADE_RURAL").SetValue(Q_NF->FieldByName("ID_PROPRIEDADE_RURAL").Value());
                            Q_TotalNFP->ParamByName("ID_ORDEM_COMPRA_GADO").SetValue(Q_NF->FieldByName("ID_ORDEM_COMPRA_GADO").Value());
                            Q_TotalNFP->Open();
                            if (!Q_TotalNFP->Eof()) extra += Texto(Q_TotalNFP->FieldByName("NFP_VALOR_TOTAL"));
                        }
                        if (tpnf == "FE" && !Q_NPR->SQL.IsEmpty()) {
                            Q_NPR->Close();
                            Q_NPR->ParamByName("ID_ACERTO").SetValue(Q_NF->FieldByName("ID_ACERTO").Value());
                            Q_NPR->Open();
                            if (!Q_NPR->Eof()) extra += " Desdobramento da(s) NPR(s).:";
                            for (; !Q_NPR->Eof(); Q_NPR->Next()) extra += Texto(Q_NPR->FieldByName("NPR"));
                        }
                    });
                }
                extra = rtl::Copy(extra, 1, 4344);

                double numero = Q_NF->FieldByName("nNF").AsFloat();
                if (tpnf == "F" && nfini > -1 && ambiente == 2) numero = proximo++;

                if (escreve) {
                    menor = std::min(menor, numero);
                    maior = std::max(maior, numero);
                    Envolve(" - Erro ao selecionar os dados do(s) item(ns) da nota: ", [&] {
                        Q_NFItem->Close();
                        Q_NFItem->ParamByName("SEQUENCIAL_NOTA").SetAsFloat(chave);
                        Q_NFItem->Open();
                    });
                    db::Dataset* refs = nullptr;
                    if (tipo->referenciadas && !Q_NF_Referenciadas->SQL.IsEmpty()) {
                        Envolve(" - Erro ao selecionar os dados da(s) nota(s) referenciada(s): ", [&] {
                            Q_NF_Referenciadas->Close();
                            Q_NF_Referenciadas->ParamByName("SEQUENCIAL_NOTA").SetAsFloat(chave);
                            Q_NF_Referenciadas->Open();
                        });
                        refs = Q_NF_Referenciadas;
                        if (Entre(tpnf, {"DS", "A"}) && !Q_NF_Referenciadas->Eof()) {
                            const std::string tipoRef = TextoAparado(Q_NF_Referenciadas->FieldByName("TIPO"));
                            std::string lead;
                            if (tpnf == "DS") lead = "Entrada devolução referente a:";
                            else if (tipoRef == "D") lead = "Saída devolução referente a:";
                            else if (tipoRef == "C") lead = "Nota Complementar referente a:";
                            extra += lead;
                            for (; !Q_NF_Referenciadas->Eof(); Q_NF_Referenciadas->Next())
                                extra += Texto(Q_NF_Referenciadas->FieldByName("observacao"));
                        } else if (tpnf == "DE" && !Q_NF_Referenciadas->Eof() &&
                                   TextoAparado(Q_NF_Referenciadas->FieldByName("TIPO")) == "C") {
                            extra += "Nota Complementar referente a:";
                        }
                    }
                    db::Dataset* titulos = nullptr;
                    if (Entre(tpnf, {"F", "A"}) && !Q_Titulos->SQL.IsEmpty()) {
                        Envolve(" - Erro ao selecionar as informações do(s) título(s): ", [&] {
                            Q_Titulos->Close();
                            Q_Titulos->ParamByName("SEQUENCIAL_NOTA").SetAsFloat(chave);
                            Q_Titulos->Open();
                        });
                        titulos = Q_Titulos;
                    }
                    std::string texto;
                    Envolve(" - Erro ao selecionar os dados do(s) item(ns) da nota: ", [&] {
                        EscreveNotaNFe(*Q_NF, *Q_NFItem, refs, titulos, {tpnf, Inteiro(numero), extra}, texto);
                    });
                    texto = RemoveAcentos(texto);
                    Envolve(" - Erro ao registro de log: ", [&] {
                        ExecutaComando(SqlCopia(tipo->entrada), {{"SEQUENCIAL_NOTA", rtl::Variant(chave)},
                                                                 {"NFE", rtl::Variant("NOTA FISCAL|1|\r" + texto)}});
                    });
                    textoArquivo += texto;
                    if (tpnf == "F")
                        sufixo = "(Romaneio_" + Texto(Q_NF->FieldByName("SEQUENCIAL_ROMANEIO")) + ")";
                }
                Envolve(" - Erro ao selecionar os dados do(s) item(ns) da nota: ", [&] {
                    Q_NFItem->Close();
                    Q_NFItem->ParamByName("SEQUENCIAL_NOTA").SetAsFloat(chave);
                    Q_NFItem->Open();
                });
            }
        }
        Passo(lblMontandoNFe, false);
        Passo(lblGravandoNFe, true);

        // 8. the file
        if (escreve) {
            const std::string nome = "NFe_" + Inteiro(menor) + "-" + Inteiro(maior) + "_" + SemReservados(UsuarioBanco()) +
                                     "_" + rtl::FormatDateTime("ddmmyyyyhhnnss", DataHoraServidor()) +
                                     SemReservados(sufixo) + ".txt";
            const std::string caminho = pasta + "/" + nome;
            const std::string conteudo =
                rtl::Utf8ToCp1252("NOTA FISCAL|" + std::to_string(processados.size()) + "|\r" + textoArquivo);
            std::ofstream f(caminho, std::ios::binary | std::ios::trunc);
            if (!f) throw rtl::EInOutError(std::string(std::strerror(errno)) + ": " + caminho);
            f.write(conteudo.data(), static_cast<std::streamsize>(conteudo.size()));
            f.close();
            if (!f)
                throw rtl::EInOutError(" - Erro ao salvar o arquivo: " + nome + "\rVerifique se o caminho " + pasta +
                                       " está acessível.\r" + std::strerror(errno));
            arquivo_ = caminho;
            ui::MessageDlg("Arquivo " + nome + " gerado com sucesso!\rSalvo em: " + pasta, ui::MsgDlgType::mtInformation,
                           ui::mbOK);
        }
        Passo(lblGravandoNFe, false);
    }

    // 9. the invoices that gave no text
    if (escreve) {
        // Default-initialised (empty texts): clang 14 crashes parsing `{}` here.
        TMnota mensagens;
        int nMensagens = 0;
        for (int i = 1; i <= nPedidos; ++i) {
            if (std::find(processados.begin(), processados.end(), pedidos[i][1]) != processados.end()) continue;
            ++nMensagens;
            mensagens[nMensagens][1] = pedidos[i][1];
            mensagens[nMensagens][2] = "Nota: " + pedidos[i][2];
            mensagens[nMensagens][3] = "Série: " + pedidos[i][3];
            mensagens[nMensagens][4] = "Destinatário: " + pedidos[i][4];
        }
        if (nMensagens > 0) {
            std::unique_ptr<TF_NFe_Msg> msg(new TF_NFe_Msg(this));
            msg->preencher_grid(mensagens, nMensagens);
            msg->ShowModal();
        }
    }

    // 10.
    Hide();

    // 11. conference print, 12. web emitter
    if (funcaoEmissor == 1 && conferencia == 1) {
        ImprimeConferencia();
        if (tipoEmissor == 1) PerguntaEmissorWeb(ip, porta);
    }

    // 13.
    LimpaClausulaIn(2);
}

void TF_NFe::PerguntaEmissorWeb(const std::string& ip, const std::string& porta) {
    Q_Relatorio->Close();
    Q_Relatorio->Open();
    if (Q_Relatorio->Eof()) return;
    if (ui::MessageDlg("NF-e(s) gerada(s) com sucesso!\rDeseja transmití-la(s)?", ui::MsgDlgType::mtConfirmation,
                       ui::mbYesNo) != ui::mrYes)
        return;
    // The address comes from the company's settings: only a plain host and
    // a port make it, so the desktop is never handed another scheme or path.
    const int numeroPorta = PortaValida(porta);
    if (!HostValido(ip) || numeroPorta == 0)
        throw rtl::Exception("Endereço do emissor web de NF-e inválido (IP \"" + ip + "\", porta \"" + porta +
                             "\"). Verifique IP_NFE e PORTA_NFE nos parâmetros de vendas da empresa.");
    const std::string endereco = "http://" + ip + ":" + std::to_string(numeroPorta) + "/korva-nfe/";
    if (!AbreEndereco(endereco)) throw rtl::Exception("Não foi possível abrir o emissor web de NF-e: " + endereco);
}

// ---- the conference print

namespace {

// The amounts, weights and rates of the conference print in pt-BR form.
void Formatos(db::Dataset& d, std::initializer_list<std::pair<const char*, const char*>> formatos) {
    for (const auto& [campo, formato] : formatos)
        if (db::Field* f = d.FindField(campo)) f->DisplayFormat = formato;
}

const char* const kValor = "#,##0.00";

}  // namespace

void TF_NFe::RelatorioBeforePrint() {
    Q_Relatorio->Close();
    Q_Relatorio->Open();
    Formatos(*Q_Relatorio, {{"BASE_ICMS", kValor}, {"VALOR_ICMS", kValor}, {"BASE_ICMS_ST", kValor},
                            {"VALOR_ICMS_ST", kValor}, {"VALOR_PRODUTOS", kValor}, {"VALOR_FRETE", kValor},
                            {"VALOR_SEGURO", kValor}, {"VALOR_DESCONTO", kValor}, {"VALOR_OUTRAS_DESPESAS", kValor},
                            {"VALOR_IPI", kValor}, {"VALOR_NOTA", kValor}, {"QUANTIDADE_VOLUMES", "#,##0.###"},
                            {"PESO_BRUTO", "#,##0.000"}, {"PESO_LIQUIDO", "#,##0.000"},
                            {"DATA_EMISSAO_NOTA", "dd/mm/yyyy"}, {"DATA_SAIDA_ENTRADA_NOTA", "dd/mm/yyyy"}});
}

void TF_NFe::ppGroupHeaderBand2BeforePrint() {
    Q_RelatorioFatura->Close();
    Q_RelatorioFatura->ParamByName("NOTA").SetValue(Q_Relatorio->FieldByName("ID_NOTA_FISCAL").Value());
    Q_RelatorioFatura->Open();
}

void TF_NFe::ppDetailBand2BeforePrint() {
    Q_RelatorioItens->Close();
    Q_RelatorioItens->ParamByName("NOTA").SetValue(Q_Relatorio->FieldByName("ID_NOTA_FISCAL").Value());
    Q_RelatorioItens->Open();
    Formatos(*Q_RelatorioItens, {{"QUANTIDADE", "#,##0.0000"}, {"VALOR_UNITARIO_NUMERICO", "#,####0.0000"},
                                 {"VALOR_TOTAL", kValor}, {"BASE_ICMS", kValor}, {"VALOR_ICMS", kValor},
                                 {"VALOR_IPI", kValor}, {"ALIQUOTA_ICMS", kValor}, {"ALIQUOTA_IPI", kValor}});
}

void TF_NFe::ImprimeConferencia() {
    report::ImageElement* logo = dynamic_cast<report::ImageElement*>(relatorio_->FindComponent("ppImage1"));
    if (logo && logo->Enabled && logo->Tag == 0) {
        logo->Tag = 1;
        try {
            logo->Picture = ImagemLogotipoEmpresa();
        } catch (const std::exception&) {
        }
    }
    std::unique_ptr<TF_Preview> preview(new TF_Preview(this));
    preview->Execute(relatorio_.get());
}

}  // namespace korva
