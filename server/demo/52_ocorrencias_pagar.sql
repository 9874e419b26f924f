-- Demo data of the payables occurrences: the catalogue of occurrence types
-- (a rebate, a new number, a new bank number and a new due date update the
-- payable; a protest and a remark do not; the cancellation of an
-- instruction is kept for the manager), the demo user allowed to delete
-- occurrences, two occurrences of the rent payable 910001 (a protest
-- with a remark and a remark) and its two attachments (the lease summary
-- and the rent's allocation sheet, stored as text). Keys of this file
-- start at 920001.

INSERT INTO KORVA_FIN.OCORRENCIA_PAGAR (CODIGO_OCORRENCIA, DESCRICAO, TIPO_COMPLEMENTO, CAMPO_MODIFICACAO,
    TIPO_MODIFICACAO, ATUALIZA_TITULO, COMPLEMENTO)
  SELECT K, DESCRICAO, TC, CM, TM, ATU, COMPL
    FROM (SELECT 101 K, 'Abatimento' DESCRICAO, 'N' TC, 'A' CM, 'A' TM, 1 ATU, 1 COMPL FROM DUAL
          UNION ALL SELECT 102, 'Alteração do número do título', 'C', 'U', 'A', 1, 1 FROM DUAL
          UNION ALL SELECT 103, 'Alteração do número bancário', 'C', 'R', 'A', 1, 1 FROM DUAL
          UNION ALL SELECT 104, 'Prorrogação de vencimento', 'D', 'V', 'A', 1, 1 FROM DUAL
          UNION ALL SELECT 105, 'Envio a protesto', 'V', 'G', NULL, 0, 0 FROM DUAL
          UNION ALL SELECT 106, 'Observação', 'C', 'G', NULL, 0, 1 FROM DUAL
          UNION ALL SELECT 107, 'Cancelamento de instrução', 'V', 'G', NULL, 0, 0 FROM DUAL) D
   WHERE NOT EXISTS (SELECT 1 FROM KORVA_FIN.OCORRENCIA_PAGAR O WHERE O.CODIGO_OCORRENCIA = D.K);

INSERT INTO KORVA_FIN.OCORRENCIA_PAGAR_USUARIO (CODIGO_OCORRENCIA, USUARIO)
  SELECT 107, 'GERENTE' FROM DUAL
   WHERE NOT EXISTS (SELECT 1 FROM KORVA_FIN.OCORRENCIA_PAGAR_USUARIO WHERE CODIGO_OCORRENCIA = 107);

UPDATE KORVA_RH.FUNCIONARIO SET PERMITE_EXCLUIR_OCORRENCIA = 1 WHERE USERNAME = 'DEMO';

INSERT INTO KORVA_FIN.HISTORICO_OCORRENCIA (ID_HISTORICO_OCORRENCIA, CODIGO_OCORRENCIA, SEQUENCIAL_TITULO_PAGAR,
    DATA, USUARIO, COMPLEMENTO, OBSERVACAO, DATA_CRIACAO)
  SELECT K, TIPO, 910001, TRUNC(SYSDATE) - D, 'DEMO', COMPL, OBS, TRUNC(SYSDATE) - D
    FROM (SELECT 920001 K, 105 TIPO, 4 D, '.' COMPL, 'Enviado ao cartório por falta de pagamento do mês anterior' OBS
            FROM DUAL
          UNION ALL SELECT 920002, 106, 2, 'Contato', 'Fornecedor avisado por telefone' FROM DUAL) H
   WHERE NOT EXISTS (SELECT 1 FROM KORVA_FIN.HISTORICO_OCORRENCIA X WHERE X.ID_HISTORICO_OCORRENCIA = H.K);

INSERT INTO KORVA_FIN.TITULO_PAGAR_ANEXOS (ID_TITULO_PAGAR_ANEXOS, SEQUENCIAL_TITULO_PAGAR, DESCRICAO, NOME_ARQUIVO,
    ARQUIVO)
  SELECT K, 910001, DESCRICAO, NOME, CONTEUDO
    FROM (SELECT 920011 K, 'Resumo do contrato de locação do depósito' DESCRICAO, 'contrato_locacao.txt' NOME,
                 'Locação do depósito da Rua das Indústrias, 400. Vigência de 24 meses, reajuste anual pelo IGP-M.'
                   CONTEUDO FROM DUAL
          UNION ALL SELECT 920012, 'Rateio do aluguel por centro de custo', 'rateio_aluguel.csv',
                 'centro;percentual' || CHR(10) || 'Armazém;70' || CHR(10) || 'Expedição;30' FROM DUAL) A
   WHERE NOT EXISTS (SELECT 1 FROM KORVA_FIN.TITULO_PAGAR_ANEXOS X WHERE X.ID_TITULO_PAGAR_ANEXOS = A.K);
