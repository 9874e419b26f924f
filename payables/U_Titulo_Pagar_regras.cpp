// The payable record's rules, as handlers of Q_TituloPagar: the values a new
// payable starts with, the ordered checks of every post (each refusal shows
// its box and abandons the post silently, leaving the row in its edit
// state), the emission-date window, and what follows a post and the start
// of a change.
#include <cmath>
#include <string>

#include "frame/U_Consultas.h"
#include "frame/U_KORVA.h"
#include "frame/forms/U_Campos.h"
#include "frame/forms/U_Desenho.h"
#include "payables/U_Titulo_Pagar.h"
#include "payables/U_Titulo_Pagar_Detalhe.h"
#include "platform/db/dataset.h"
#include "platform/rtl/format.h"
#include "platform/rtl/strings.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"

namespace korva {

namespace {

std::string UsuarioMaiusculo() { return rtl::UpperCase(rtl::Trim(UsuarioBanco())); }

// The server's date, without time: the windows and defaults of a payable
// never depend on the workstation's clock.
rtl::TDateTime HojeServidor() { return rtl::TDateTime(std::floor(static_cast<double>(DataHoraServidor()))); }

void Foca(ui::Control* c) {
    if (c && c->CanFocus()) c->SetFocus();
}

// One species by a condition on KORVA_FIN.ESPECIE_TITULO E: key, code, description.
struct Especie {
    rtl::Variant chave, codigo, descricao;
    bool achou = false;
};
Especie LeEspecie(const std::string& sql, const Binds& parametros) {
    db::Query q("Data_Base");
    q.SQL.SetText(sql);
    for (const auto& [nome, valor] : parametros) q.ParamByName(nome).Value = valor;
    q.Open();
    Especie e;
    if (q.IsEmpty()) return e;
    e.achou = true;
    e.chave = q.Fields(0).Value();
    e.codigo = q.Fields(1).Value();
    e.descricao = q.Fields(2).Value();
    return e;
}

void GravaEspecie(db::Dataset& d, const Especie& e, bool completa) {
    d.FieldByName("SEQUENCIAL_ESPECIE_TITULO").SetValue(e.chave);
    if (!completa) return;
    d.FieldByName("CODIGO_ESPECIE").SetValue(e.codigo);
    d.FieldByName("DESCRICAO_ESPECIE_TITULO").SetValue(e.descricao);
}

const char* const kCamposZerados[] = {"VALOR",         "VALOR_PAGO",  "VALOR_LIQUIDO", "DESPESAS",
                                      "ABATIMENTO",    "DESCONTO",    "MULTA",         "MORA_DIARIA",
                                      "JUROS_MULTA",   "JUROS_MORA",  "DESCONTO_DIARIO", "VALOR_JUROS",
                                      "VALOR_CARTEIRA", "TAXA_BOLETO", "VALOR_FECHAMENTO_CAMBIO"};

}  // namespace

// ---- new payable

void TF_Titulo_Pagar::Q_TituloPagarAfterInsert(db::Dataset& d) {
    d.FieldByName("SEQUENCIAL_TITULO_PAGAR").SetValue(rtl::Variant(ValorConsulta(
        "SELECT /*PRG #4043*/ KORVA_FIN.SQ_TITULO_PAGAR.NEXTVAL SEQUENCIAL FROM DUAL ", {})));
    const rtl::Variant sessao = EmpresaAtual();
    rtl::Variant empresa = sessao;
    if (Q_Empresa->Active() && !Q_Empresa->IsEmpty() && Numero(Q_Empresa->FieldByName("CODIGO_EMPRESA")) != 0)
        empresa = Q_Empresa->FieldByName("CODIGO_EMPRESA").Value();
    d.FieldByName("CODIGO_EMPRESA").SetValue(empresa);
    d.FieldByName("RAZAO_SOCIAL_EMPRESA").SetValue(BuscaValorCampo("KORVA_FIS.EMPRESA", "Razao_social", "CODIGO_EMPRESA", "", empresa));
    rtl::Variant local =
        BuscaValorCampo("KORVA_FIN.PARAMETROS", "CODIGO_EMPRESA_LOCAL_TIT_PAGAR", "CODIGO_EMPRESA", "", sessao);
    if (local.IsNullOrEmpty()) local = sessao;
    d.FieldByName("CODIGO_EMPRESA_LOCAL").SetValue(local);
    d.FieldByName("RAZAO_SOCIAL_LOCAL").SetValue(BuscaValorCampo("KORVA_FIS.EMPRESA", "Razao_social", "CODIGO_EMPRESA", "", local));
    d.FieldByName("CODIGO_USUARIO").SetValue(rtl::Variant(CodigoUsuarioBanco()));
    d.FieldByName("ORIGEM").SetValue(std::string("D"));
    d.FieldByName("USUARIO_CRIACAO").SetValue(UsuarioBanco());
    d.FieldByName("MODALIDADE_PAGAMENTO").SetValue(std::string("00"));
    for (const char* campo : kCamposZerados) d.FieldByName(campo).SetValue(rtl::Variant(0));
    d.FieldByName("TIPO_DESCONTO").SetValue(std::string("P"));
    d.FieldByName("DESC_TIPO_DESCONTO").SetValue(std::string("%"));

    // The species the user may use: "DUP", then "TIT", then any other.
    Especie especie = LeEspecie(
        "SELECT * FROM (SELECT /*PRG #4043*/ E.SEQUENCIAL_ESPECIE_TITULO, E.CODIGO_ESPECIE, E.DESCRICAO\n"
        "  FROM KORVA_FIN.ESPECIE_TITULO E\n"
        " WHERE EXISTS (SELECT 1 FROM KORVA_FIN.ESPECIE_TITULO_USUARIO U\n"
        "                WHERE U.ID_ESPECIE_TITULO = E.SEQUENCIAL_ESPECIE_TITULO AND U.USUARIO = :usuario)\n"
        " ORDER BY DECODE(E.CODIGO_ESPECIE, 'DUP', 1, 'TIT', 2, 3), E.SEQUENCIAL_ESPECIE_TITULO) WHERE ROWNUM = 1",
        {{"usuario", UsuarioMaiusculo()}});
    if (!especie.achou) especie = Especie{rtl::Variant(0), std::string(), std::string(), false};
    GravaEspecie(d, especie, true);

    d.FieldByName("CODIGO_INDICE").SetValue(BuscaValorCampo("KORVA_FIS.EMPRESA", "CODIGO_INDICE", "CODIGO_EMPRESA", "", empresa));
    d.FieldByName("DESCRICAO_INDICE").SetValue(BuscaValorCampo("KORVA_FIN.INDICE", "DESCRICAO", "CODIGO_INDICE", "", d.FieldByName("CODIGO_INDICE").Value()));
    const std::string formato = d.FieldByName("VALOR").DisplayFormat;
    for (const char* campo : {"MULTA", "MORA_DIARIA", "DESPESAS", "ABATIMENTO"}) d.FieldByName(campo).DisplayFormat = formato;

    if (db::Dataset* nota = EditorNotaEntrada().Nota; nota && nota->Active() && !nota->IsEmpty()) {
        d.FieldByName("SEQUENCIAL_NOTA_ENTRADA").SetValue(nota->FieldByName("SEQUENCIAL_NOTA_ENTRADA").Value());
        d.FieldByName("CODIGO_EMPRESA").SetValue(nota->FieldByName("CODIGO_EMPRESA").Value());
        if (Numero(nota->FieldByName("CODIGO_FORNECEDOR")) != 0)
            d.FieldByName("CODIGO_FORNECEDOR").SetValue(nota->FieldByName("CODIGO_FORNECEDOR").Value());
        else
            d.FieldByName("CODIGO_CLIENTE").SetValue(nota->FieldByName("CODIGO_CLIENTE").Value());
        d.FieldByName("ORIGEM").SetValue(std::string("M"));
        d.FieldByName("VALOR").SetValue(nota->FieldByName("VALOR_TOTAL").Value());
        const std::string numero = Texto(nota->FieldByName("NOTA_ENTRADA"));
        d.FieldByName("NUMERO_TITULO").SetValue(numero);
        d.FieldByName("NUMERO_TITULO_BANCO").SetValue(numero);
        // The species of the entry category, else the materials default, else the invoice's own.
        Especie daNota = LeEspecie(
            "SELECT /*PRG #4043*/ E.SEQUENCIAL_ESPECIE_TITULO, E.CODIGO_ESPECIE, E.DESCRICAO\n"
            "  FROM KORVA_MAT.CATEGORIA_NOTA_ENTRADA C\n"
            "  JOIN KORVA_FIN.ESPECIE_TITULO E ON E.SEQUENCIAL_ESPECIE_TITULO = C.SEQUENCIAL_ESPECIE_TITULO\n"
            " WHERE C.SEQUENCIAL_CATEGORIA_ENTRADA = :categoria",
            {{"categoria", nota->FieldByName("SEQUENCIAL_CATEGORIA_ENTRADA").Value()}});
        bool completa = true;
        if (!daNota.achou)
            daNota = LeEspecie(
                "SELECT /*PRG #4043*/ E.SEQUENCIAL_ESPECIE_TITULO, E.CODIGO_ESPECIE, E.DESCRICAO\n"
                "  FROM KORVA_MAT.PARAMETRO_MATERIAIS P\n"
                "  JOIN KORVA_FIN.ESPECIE_TITULO E ON E.SEQUENCIAL_ESPECIE_TITULO = P.SEQUENCIAL_ESPECIE_DEFAULT\n"
                " WHERE P.CODIGO_EMPRESA = :empresa",
                {{"empresa", nota->FieldByName("CODIGO_EMPRESA").Value()}});
        if (!daNota.achou) {
            daNota = LeEspecie(
                "SELECT /*PRG #4043*/ E.SEQUENCIAL_ESPECIE_TITULO, E.CODIGO_ESPECIE, E.DESCRICAO\n"
                "  FROM KORVA_FIN.ESPECIE_TITULO E WHERE E.CODIGO_ESPECIE = :especie",
                {{"especie", nota->FieldByName("ESPECIE").Value()}});
            completa = false;
        }
        if (daNota.achou) GravaEspecie(d, daNota, completa);
        d.FieldByName("RAZAO_SOCIAL_FORNECEDOR").SetValue(BuscaValorCampo(
            "KORVA_MAT.FORNECEDOR", "Razao_Social", "CODIGO_FORNECEDOR", "", d.FieldByName("CODIGO_FORNECEDOR").Value()));
    }
    d.FieldByName("DATA_EMISSAO").SetValue(rtl::Variant::FromDateTime(HojeServidor()));
}

// ---- checks before every post

bool TF_Titulo_Pagar::habilitarDataEmissao(db::Dataset& d) {
    return d.State() == db::dsInsert && rtl::StartsStr("D", Texto(d.FieldByName("ORIGEM"))) &&
           DiasEmissaoTituloAvulso() > 0;
}

int TF_Titulo_Pagar::DiasEmissaoTituloAvulso() {
    const rtl::Variant n =
        BuscaValorCampo("KORVA_FIS.PARAMETRO_CONTABIL", "VALOR_N", "NOME", "", std::string("p$dias_emissao_titulo_avulso"));
    return n.IsNullOrEmpty() ? 0 : static_cast<int>(n.AsFloat());
}

bool TF_Titulo_Pagar::ValidaDataEmissao(db::Dataset& d) {
    if (!habilitarDataEmissao(d)) return true;
    const int n = DiasEmissaoTituloAvulso();
    const double hoje = static_cast<double>(HojeServidor());
    const double inicio = hoje - n;
    const double emissao = d.FieldByName("DATA_EMISSAO").IsNull()
                               ? -1
                               : std::floor(static_cast<double>(d.FieldByName("DATA_EMISSAO").AsDateTime()));
    if (emissao >= inicio && emissao <= hoje) {
        if (TF_Titulo_Pagar_Detalhe* detalhe = Detalhe()) {
            detalhe->DBDateEdit1->Enabled = false;
            detalhe->DBDateEdit1->Color = ui::clBtnFace;
        }
        return true;
    }
    ui::Application->MessageBox("Data de Emissão não permitida!\r Informe uma data entre " +
                                    rtl::FormatDateTime("dd/mm/yyyy", rtl::TDateTime(inicio)) + " e " +
                                    rtl::FormatDateTime("dd/mm/yyyy", rtl::TDateTime(hoje)),
                                "Atenção", ui::MB_OK | ui::MB_ICONWARNING);
    return false;
}

void TF_Titulo_Pagar::AjustaTipoDesconto(db::Dataset& d) {
    d.FieldByName("TIPO_DESCONTO").SetValue(std::string(Texto(d.FieldByName("DESC_TIPO_DESCONTO")) == "%" ? "P" : "V"));
}

void TF_Titulo_Pagar::Q_TituloPagarBeforePost(db::Dataset& d) {
    using ui::MsgDlgType;
    TF_Titulo_Pagar_Detalhe* detalhe = Detalhe();
    const rtl::Variant chave = d.FieldByName("SEQUENCIAL_TITULO_PAGAR").Value();
    // 1. The default modality.
    if (Texto(d.FieldByName("MODALIDADE_PAGAMENTO")).empty()) d.FieldByName("MODALIDADE_PAGAMENTO").SetValue(std::string("00"));
    // 1a. A payable is money owed: its value is never below zero (a refund is a receivable).
    if (Numero(d.FieldByName("VALOR")) < 0)
        Recusa("O campo \"Valor\" do título não pode ser negativo! Informe o valor a pagar sem sinal.",
               MsgDlgType::mtError, detalhe && detalhe->Visible() ? detalhe->DBEdit7 : nullptr);
    // 2. A supplier (or customer) that was found.
    if (Texto(d.FieldByName("RAZAO_SOCIAL_FORNECEDOR")).empty())
        Recusa("Fornecedor inexistente ou inativo!", MsgDlgType::mtError);
    // 3. The typed species code wins over the key.
    d.FieldByName("SEQUENCIAL_ESPECIE_TITULO").SetValue(BuscaValorCampo(
        "KORVA_FIN.ESPECIE_TITULO", "SEQUENCIAL_ESPECIE_TITULO", "CODIGO_ESPECIE", "", d.FieldByName("CODIGO_ESPECIE").Value()));
    // 4. The payee text.
    const rtl::Variant favorecido = ValorConsulta("SELECT KORVA_FIN.DESCRICAO_TITULO(:k) FROM DUAL", {{"k", chave}});
    d.FieldByName("FAVORECIDO").SetValue(favorecido.IsNullOrEmpty() ? rtl::Variant(std::string())
                                                                   : rtl::Variant(rtl::Copy(favorecido.AsString(), 1, 40)));
    const std::string origem = Texto(d.FieldByName("ORIGEM"));
    // 5. An enrolment of the payable's company.
    if (origem == "C") {
        const double matricula = rtl::StrToFloat(Texto(d.FieldByName("DOCUMENTO")));
        if (matricula != std::floor(matricula)) throw rtl::Exception("'" + Texto(d.FieldByName("DOCUMENTO")) + "' não é um número inteiro válido");
        const rtl::Variant contratante = ValorConsulta(
            "SELECT /*PRG #4043*/ M.ID_PESSOA_CONTRATANTE FROM KORVA_ACAD.MATRICULA M\n"
            "  JOIN KORVA_ACAD.SERIE S ON S.ID_SERIE = M.ID_SERIE\n"
            "  JOIN KORVA_ACAD.CURSO C ON C.ID_CURSO = S.ID_CURSO\n"
            " WHERE C.CODIGO_EMPRESA = :empresa AND M.ID_MATRICULA = :matricula",
            {{"empresa", d.FieldByName("CODIGO_EMPRESA").Value()}, {"matricula", rtl::Variant(matricula)}});
        if (contratante.IsNullOrEmpty())
            Recusa("A matrícula informada não pertence a mesma empresa do título!", MsgDlgType::mtError);
    }
    // 6. The farthest due date of a payable with cost rows.
    if (detalhe && detalhe->Q_Custo_Titulo_Pagar->Active() && !detalhe->Q_Custo_Titulo_Pagar->IsEmpty()) {
        const auto q = ConsultaAberta(
            "SELECT /*PRG #4043*/ DIAS_VENCIMENTO_FUTURO_PAGAR, TRUNC(:vencimento) - TRUNC(:emissao) DIAS\n"
            "  FROM KORVA_FIN.PARAMETROS WHERE CODIGO_EMPRESA = :local",
            {{"vencimento", d.FieldByName("DATA_VENCIMENTO").Value()},
             {"emissao", d.FieldByName("DATA_EMISSAO").Value()},
             {"local", d.FieldByName("CODIGO_EMPRESA_LOCAL").Value()}});
        if (!q->IsEmpty()) {
            const double limite = Numero(q->FieldByName("DIAS_VENCIMENTO_FUTURO_PAGAR"));
            if (limite > 0 && Numero(q->FieldByName("DIAS")) > limite)
                Recusa("Data vencimento maior que " + rtl::FloatToStr(limite) + " dias!", MsgDlgType::mtInformation);
        }
    }
    // 7. The supplier's state.
    {
        auto q = ConsultaAberta(
            "SELECT /*PRG #4043*/ SITUACAO, ID_ENTIDADE FROM KORVA_MAT.FORNECEDOR WHERE CODIGO_FORNECEDOR = :f",
            {{"f", d.FieldByName("CODIGO_FORNECEDOR").Value()}});
        if (!q->IsEmpty()) {
            if (Texto(q->FieldByName("SITUACAO")) == "I")
                Recusa("ATENÇÃO: Este fornecedor está inativo !", MsgDlgType::mtError);
            if (!q->FieldByName("ID_ENTIDADE").IsNull() && EntidadeAtiva(q->FieldByName("ID_ENTIDADE").AsFloat()) == 0)
                Recusa("Atenção! Esse Fornecedor encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ",
                       MsgDlgType::mtError);
        }
    }
    // 8. The contract of a contract payable without an exchange contract.
    if (origem == "T" && Numero(d.FieldByName("CONTRATO_CAMBIO")) == 0 && Numero(d.FieldByName("ID_CONTRATO_CAMBIO")) == 0) {
        if (Numero(d.FieldByName("ID_CONTRATO")) == 0) Recusa("É necessário informar o contrato !", MsgDlgType::mtWarning);
        const rtl::Variant contrato = ValorConsulta(
            "SELECT /*PRG #4043*/ COUNT(*) FROM KORVA_FIN.CONTRATO C\n"
            "  JOIN KORVA_FIN.TIPO_CONTRATO TC ON TC.ID_TIPO_CONTRATO = C.ID_TIPO_CONTRATO\n"
            " WHERE C.ID_CONTRATO = :contrato AND TC.TIPO IN ('FO', 'DP', 'CG')\n"
            "   AND (C.CODIGO_FORNECEDOR IS NULL OR C.CODIGO_FORNECEDOR = :fornecedor)",
            {{"contrato", d.FieldByName("ID_CONTRATO").Value()},
             {"fornecedor", d.FieldByName("CODIGO_FORNECEDOR").Value()}});
        if (Numero(contrato) == 0) Recusa("Este contrato não pertence a este fornecedor !", MsgDlgType::mtWarning);
    }
    // 9. The rebate is the sum of the qualifying occurrences.
    Q_Ocorrencias->Close();
    Q_Ocorrencias->ParamByName("SEQUENCIAL_TITULO_PAGAR").Value = chave;
    Q_Ocorrencias->Open();
    const double abatimento = Numero(Q_Ocorrencias->FieldByName("ABATIMENTO"));
    if (abatimento != Numero(d.FieldByName("ABATIMENTO"))) d.FieldByName("ABATIMENTO").SetValue(rtl::Variant(abatimento));
    // 10. Permitted companies.
    auto permitida = [this](const rtl::Variant& empresa) {
        Q_ValidaEmpresa->Close();
        Q_ValidaEmpresa->ParamByName("CODIGO_EMPRESA").Value = empresa;
        Q_ValidaEmpresa->Open();
        return Q_ValidaEmpresa->FieldByName("QTDE").AsInteger() > 0;
    };
    if (!permitida(d.FieldByName("CODIGO_EMPRESA").Value()))
        Recusa("Empresa não permitida para este usuário! ", MsgDlgType::mtError);
    if (!permitida(d.FieldByName("CODIGO_EMPRESA_LOCAL").Value()))
        Recusa("Local de Cobrança não permitido para este usuário! ", MsgDlgType::mtError);
    // 11. A discount has its deadline.
    if (Numero(d.FieldByName("DESCONTO")) != 0 && d.FieldByName("DATA_DESCONTO").IsNull()) {
        ui::MessageDlg("Foi informado Desconto para este Título mas não foi informado a Data Limite do Desconto. Por "
                       "favor, verifique!",
                       MsgDlgType::mtError, ui::mbOK);
        if (detalhe) Foca(detalhe->DBDateEdit4);
        throw rtl::EAbort();
    }
    // 12. The species is granted to the user.
    if (Numero(ValorConsulta("SELECT /*PRG #4043*/ COUNT(*) FROM KORVA_FIN.ESPECIE_TITULO_USUARIO"
                             " WHERE ID_ESPECIE_TITULO = :especie AND USUARIO = :usuario",
                             {{"especie", d.FieldByName("SEQUENCIAL_ESPECIE_TITULO").Value()},
                              {"usuario", UsuarioMaiusculo()}})) == 0) {
        ui::MessageDlg("Espécie de título não permitida para o usuário! Por favor, verifique!", MsgDlgType::mtError,
                       ui::mbOK);
        if (detalhe) Foca(detalhe->DBEdit15);
        throw rtl::EAbort();
    }
    // 13, 14.
    AjustaTipoDesconto(d);
    if (!ValidaDataEmissao(d)) throw rtl::EAbort();
    // 15. The payee's account, and the payee of an approved payable stays.
    if (Numero(d.FieldByName("CODIGO_FAVORECIDO")) == 0) {
        d.FieldByName("ID_CONTA_CORRENTE_ENTIDADE").Clear();
    } else {
        const rtl::Variant conta = ValorConsulta(
            "SELECT /*PRG #4043*/ MIN(CCE.ID_CONTA_CORRENTE_ENTIDADE) FROM KORVA_FIN.CONTA_CORRENTE_ENTIDADE CCE\n"
            " WHERE CCE.ID_ENTIDADE = (SELECT F.ID_ENTIDADE FROM KORVA_MAT.FORNECEDOR F WHERE F.CODIGO_FORNECEDOR ="
            " :fornecedor)\n"
            "   AND CCE.ID_ENTIDADE_FAVORECIDO = (SELECT F.ID_ENTIDADE FROM KORVA_MAT.FORNECEDOR F"
            " WHERE F.CODIGO_FORNECEDOR = :favorecido)",
            {{"fornecedor", d.FieldByName("CODIGO_FORNECEDOR").Value()},
             {"favorecido", d.FieldByName("CODIGO_FAVORECIDO").Value()}});
        if (conta.IsNullOrEmpty())
            d.FieldByName("ID_CONTA_CORRENTE_ENTIDADE").Clear();
        else
            d.FieldByName("ID_CONTA_CORRENTE_ENTIDADE").SetValue(conta);
        if (d.State() == db::dsEdit && Numero(BuscaConfiguracao("APROVACAO_PAGAMENTO")) == 1) {
            auto q = ConsultaAberta(
                "SELECT /*PRG #4043*/ T.CODIGO_FAVORECIDO, T.SITUACAO_APROVACAO, E.NECESSITA_APROVACAO\n"
                "  FROM KORVA_FIN.TITULO_PAGAR T\n"
                "  LEFT JOIN KORVA_FIN.ESPECIE_TITULO E ON E.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO\n"
                " WHERE T.SEQUENCIAL_TITULO_PAGAR = :k",
                {{"k", chave}});
            if (!q->IsEmpty() && Numero(q->FieldByName("CODIGO_FAVORECIDO")) != Numero(d.FieldByName("CODIGO_FAVORECIDO")) &&
                Texto(q->FieldByName("SITUACAO_APROVACAO")) == "A" && Numero(q->FieldByName("NECESSITA_APROVACAO")) == 1)
                Recusa("Atenção! O Favorecido não pode ser alterado com o Título Aprovado, caso necessário desfaça o "
                       "processo de aprovação!",
                       MsgDlgType::mtError);
        }
    }
}

// ---- after a post, when a change begins

void TF_Titulo_Pagar::OpcoesOrigem(db::Dataset& d) {
    TF_Titulo_Pagar_Detalhe* detalhe = Detalhe();
    if (!detalhe) return;
    ui::RadioGroup* g = detalhe->RG_Origem;
    auto indice = [g](const char* valor) {
        for (int i = 0; i < static_cast<int>(g->Items.Count()); ++i)
            if (i < static_cast<int>(static_cast<ui::DBRadioGroup*>(g)->Values.Count()) &&
                static_cast<ui::DBRadioGroup*>(g)->Values[i] == valor)
                return i;
        return -1;
    };
    auto habilita = [&](const char* valor, bool sim) {
        if (int i = indice(valor); i >= 0) g->SetItemEnabled(i, sim);
    };
    const bool academico = Numero(BuscaConfiguracao("utiliza_academico")) == 1;
    if (Texto(d.FieldByName("ORIGEM")) == "O") {
        g->Enabled = false;
    } else {
        habilita(academico ? "O" : "C", false);
    }
    habilita(academico ? "L" : "O", false);
    habilita("A", detalhe->AdiantamentoFornecedorDetalhe);
    detalhe->desabilita_origem_avulso();
}

void TF_Titulo_Pagar::Q_TituloPagarAfterPost(db::Dataset& d) {
    TF_Titulo_Pagar_Detalhe* detalhe = Detalhe();
    if (!detalhe) return;
    detalhe->GeraCustoTituloPagar();
    if (Numero(BuscaConfiguracao("utiliza_replicacao_dados")) == 1 && !d.FieldByName("CODIGO_EMPRESA").IsNull()) {
        detalhe->DBEdit20->ReadOnly = true;
        detalhe->DBEdit20->Color = ui::clBtnFace;
        detalhe->b_Empresa->Enabled = false;
    }
    OpcoesOrigem(d);
}

void TF_Titulo_Pagar::Q_TituloPagarAfterEdit(db::Dataset& d) {
    d.FieldByName("VALOR_LIQUIDO").DisplayFormat = "##,###,##0.00";
    OpcoesOrigem(d);
    auto q = ConsultaAberta(
        "SELECT /*PRG #4043*/ SITUACAO_APROVACAO,\n"
        "       DECODE(SITUACAO_APROVACAO, 'V', 'Vistado', 'A', 'Aprovado', 'R', 'Não Aprovado', 'Pendente')"
        " SITUACAO,\n"
        "       DATA_VENCIMENTO\n"
        "  FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :k",
        {{"k", d.FieldByName("SEQUENCIAL_TITULO_PAGAR").Value()}});
    if (q->IsEmpty()) return;
    d.FieldByName("SITUACAO_APROVACAO").SetValue(q->FieldByName("SITUACAO_APROVACAO").Value());
    d.FieldByName("SITUACAO").SetValue(q->FieldByName("SITUACAO").Value());
    if (q->FieldByName("DATA_VENCIMENTO").AsString() != d.FieldByName("DATA_VENCIMENTO").AsString())
        d.FieldByName("DATA_VENCIMENTO").SetValue(q->FieldByName("DATA_VENCIMENTO").Value());
}

void TF_Titulo_Pagar::Q_TituloPagarAfterOpen(db::Dataset& d) {
    for (const char* campo : {"VALOR", "VALOR_TITULO", "VALOR_PAGO", "VALOR_LIQUIDO", "DESPESAS", "ABATIMENTO",
                              "DESCONTO", "MULTA", "MORA_DIARIA", "JUROS_MULTA", "JUROS_MORA", "DESCONTO_DIARIO",
                              "VALOR_JUROS", "VALOR_CARTEIRA", "TAXA_BOLETO", "VALOR_ATUALIZADO",
                              "VALOR_ATUALIZADO_DOLAR", "VALOR_TOTAL", "VALOR_LIQUIDO_DOLAR"})
        if (db::Field* f = d.FindField(campo)) f->DisplayFormat = ",0.00";
    for (const char* campo : {"VALOR_FECHAMENTO_CAMBIO", "VALOR_CAMBIO", "COTACAO_HOJE"})
        if (db::Field* f = d.FindField(campo)) f->DisplayFormat = ",0.0000";
}

void TF_Titulo_Pagar::Q_TituloPagarBeforeDelete(db::Dataset& d) {
    const std::string origem = Texto(d.FieldByName("ORIGEM"));
    if (v_origem != "O" && (origem == "M" || origem == "T" || origem == "A" || origem == "O"))
        Recusa("Atenção! Só é permitido excluir Títulos de Origem Notas de Entrada, Contratos, Adiantamentos e "
               "Conversão por suas respectivas Telas!",
               ui::MsgDlgType::mtInformation);
    if (Numero(BuscaConfiguracao("APROVACAO_PAGAMENTO")) != 1) return;
    const rtl::Variant chave = d.FieldByName("SEQUENCIAL_TITULO_PAGAR").Value();
    const struct {
        const char* tipo;
        const char* recusa;
    } tipos[] = {{"A", "Atenção! Não é permitido excluir um título já aprovado!"},
                 {"V", "Atenção! Não é permitido excluir um título já vistado!"},
                 {"R", "Atenção! Não é permitido excluir um título reprovado!"}};
    for (const auto& t : tipos)
        if (Numero(ValorConsulta("SELECT /*PRG #4043*/ COUNT(*) FROM KORVA_FIN.TITULO_PAGAR_APROVACAO"
                                 " WHERE SEQUENCIAL_TITULO_PAGAR = :k AND TIPO = :tipo",
                                 {{"k", chave}, {"tipo", std::string(t.tipo)}})) > 0)
            Recusa(t.recusa, ui::MsgDlgType::mtInformation);
}

void TF_Titulo_Pagar::Q_TituloPagarAfterScroll(db::Dataset& d) {
    TF_Titulo_Pagar_Detalhe* detalhe = Detalhe();
    if (!detalhe) return;
    const rtl::Variant ordem = d.FieldByName("ID_ORDEM_VENDA").Value();
    detalhe->lblOrdemVenda->Caption =
        ordem.IsNullOrEmpty()
            ? std::string()
            : Texto(BuscaValorCampo("KORVA_VEN.ORDEM_VENDA", "Descricao", "ID_ORDEM_VENDA", "", ordem));
}

}  // namespace korva
