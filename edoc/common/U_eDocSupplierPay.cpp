// The Supplier Pay steps of a sale (see U_eDocPosEnvio.h). The exchange
// with the service is the database server's: each invoice is one call of
// its package, and this side only chooses the invoices and reports.
#include <memory>
#include <string>

#include "edoc/common/U_eDocPosEnvio.h"
#include "frame/U_Consultas.h"
#include "frame/U_KORVA.h"
#include "frame/U_Transacao.h"
#include "frame/forms/U_Campos.h"
#include "platform/db/query.h"
#include "platform/rtl/exception.h"

namespace korva {

namespace {

// The invoices of the selection whose customer's credit Supplier Pay
// analyses; with `filtrarAutorizada` 1 only those it bills.
const char* const kSqlSupplierPayClientes =
    "SELECT DISTINCT NF.ID_NOTA_FISCAL, NS.ESPECIE || ' ' || NF.NUMERO_DOCUMENTO DOCUMENTO"
    "  FROM KORVA_NFE.NOTA_FISCAL NF"
    "  JOIN KORVA_MAT.NOTA_SAIDA NS ON NS.ID_NOTA_FISCAL = NF.ID_NOTA_FISCAL"
    "  JOIN KORVA_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = NS.SEQUENCIAL_PEDIDO"
    "  JOIN KORVA_FIN.CLIENTE CL ON CL.CODIGO_CLIENTE = NS.CODIGO_CLIENTE"
    "  JOIN KORVA_FIN.TIPO_ANALISE_CREDITO TA ON TA.FORMA_ANALISE_CREDITO = CL.FORMA_ANALISE_CREDITO"
    " WHERE NF.ID_NOTA_FISCAL IN (SELECT CI.NUMERO FROM KORVA.CLAUSULA_IN CI WHERE CI.CHAVE = 1)"
    "   AND CL.FORMA_ANALISE_CREDITO = 2"
    "   AND (:filtrarAutorizada = 0"
    "        OR (NF.SITUACAO = 'A' AND NVL(NF.FORMA_EMISSAO, 1) <> 5)"
    "        OR (NF.SITUACAO = 'A' AND NF.FORMA_EMISSAO = 5 AND NVL(TA.SUPPLIER_ENVIO_NFE_FSDA, 0) = 0)"
    "        OR (NF.SITUACAO IN ('P', 'A') AND NF.FORMA_EMISSAO = 5 AND TA.SUPPLIER_ENVIO_NFE_FSDA = 1))"
    " ORDER BY NF.ID_NOTA_FISCAL";

// The invoice when its billing is at the service and not cancelled there yet.
const char* const kSqlSupplierNotaCancelamento =
    "SELECT NF.ID_NOTA_FISCAL"
    "  FROM KORVA_NFE.NOTA_FISCAL NF"
    "  JOIN KORVA_MAT.NOTA_SAIDA NS ON NS.ID_NOTA_FISCAL = NF.ID_NOTA_FISCAL"
    "  JOIN KORVA_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = NS.SEQUENCIAL_PEDIDO"
    "  JOIN KORVA_FIN.CLIENTE CL ON CL.CODIGO_CLIENTE = NS.CODIGO_CLIENTE"
    " WHERE NF.ID_NOTA_FISCAL = :id_nota_fiscal"
    "   AND P.SUPPLIER_CODIGO_TRANSACAO IS NOT NULL"
    "   AND NF.DATA_CANCELAMENTO_NFE IS NOT NULL"
    "   AND NF.SUPPLIER_PAY_DATA_CANCELADA IS NULL"
    "   AND CL.FORMA_ANALISE_CREDITO = 2";

std::unique_ptr<db::Query> NotasSupplierPay(int filtrarAutorizada) {
    auto q = std::make_unique<db::Query>("Data_Base");
    q->SQL.SetText(kSqlSupplierPayClientes);
    q->ParamByName("filtrarAutorizada").SetValue(rtl::Variant(filtrarAutorizada));
    q->Open();
    return q;
}

// One call of the package for the invoice; the procedure's name is one of
// this file's own.
void ChamaSupplierPay(const char* procedimento, double idNota) {
    ExecutaComando(std::string("BEGIN KORVA_VEN.PKG_SUPPLIER_PAY.") + procedimento + "(:p_id_nota_fiscal); END;",
                   {{"p_id_nota_fiscal", rtl::Variant(idNota)}});
}

}  // namespace

void supplierPayRevalidarPreAutorizacoes(const LogPosEnvio& log) {
    auto notas = NotasSupplierPay(0);
    for (; !notas->Eof(); notas->Next()) {
        try {
            log("Supplier Pay - Validando Pré-Autorizações..." + Texto(notas->FieldByName("DOCUMENTO")), ui::clBlack);
            ChamaSupplierPay("revalidarpreautorizacao", Numero(notas->FieldByName("ID_NOTA_FISCAL")));
            log("", ui::clGreen);
            log("Supplier Pay - Pré-Autorizações - Ok", ui::clGreen);
        } catch (const rtl::EAbort&) {
            throw;
        } catch (const std::exception& e) {
            throw rtl::Exception(TraduzMensagemErro(e.what()));
        }
    }
}

void supplierPayEnviarFaturamento(const LogPosEnvio& log, const NotaProcessamento& processamento) {
    auto notas = NotasSupplierPay(1);
    for (; !notas->Eof(); notas->Next()) {
        const double nota = Numero(notas->FieldByName("ID_NOTA_FISCAL"));
        try {
            log("Supplier Pay - Enviando Faturamento ..." + Texto(notas->FieldByName("DOCUMENTO")), ui::clBlack);
            ChamaSupplierPay("enviarfaturamento", nota);
            log("Supplier Pay - Faturamento OK", ui::clGreen);
        } catch (const rtl::EAbort&) {
            throw;
        } catch (const std::exception& e) {
            processamento(nota);
            log(TraduzMensagemErro(e.what()), ui::clRed);
        }
    }
}

void supplierPaySolicitarBoletos(const LogPosEnvio& log) {
    auto notas = NotasSupplierPay(1);
    for (; !notas->Eof(); notas->Next()) {
        try {
            log("Supplier Pay - Solicitando Boletos ..." + Texto(notas->FieldByName("DOCUMENTO")), ui::clBlack);
            ChamaSupplierPay("solicitarboletos", Numero(notas->FieldByName("ID_NOTA_FISCAL")));
            log("Supplier Pay - Boletos Ok", ui::clGreen);
        } catch (const rtl::EAbort&) {
            throw;
        } catch (const std::exception& e) {
            log(TraduzMensagemErro(e.what()), ui::clRed);
        }
    }
}

void supplierPayCancelarFaturamento(const LogPosEnvio& log, const NotaProcessamento& processamento, double idNota) {
    auto nota = std::make_unique<db::Query>("Data_Base");
    nota->SQL.SetText(kSqlSupplierNotaCancelamento);
    nota->ParamByName("id_nota_fiscal").SetValue(rtl::Variant(idNota));
    nota->Open();
    if (nota->IsEmpty()) return;
    try {
        log("Supplier Pay - Solicitando Cancelamento ...", ui::clBlack);
        // Its own unit of work, or a savepoint of the caller's.
        EmTransacao(db::Database::Get("Data_Base"),
                    [&] { ChamaSupplierPay("cancelarfaturamento", Numero(nota->FieldByName("ID_NOTA_FISCAL"))); });
        log("Supplier Pay - Cancelamento Ok", ui::clGreen);
    } catch (const rtl::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        processamento(idNota);
        throw rtl::Exception(TraduzMensagemErro(e.what()));
    }
}

}  // namespace korva
