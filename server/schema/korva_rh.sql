-- Schema KORVA_RH: people. Tables in name order.

CREATE TABLE KORVA_RH.FUNCIONARIO (
  CODIGO_FUNCIONARIO    NUMBER(9) NOT NULL,
  CTE_PERMITIR_FATURAR  NUMBER(1),
  ID_ENTIDADE           NUMBER(12),
  NOME                  VARCHAR2(60) NOT NULL,
  PERMITE_CLIENTE_DEV_ROMANEIO  NUMBER(1),
  USERNAME              VARCHAR2(30),
  ALTERAR_DISTRIBUICAO         NUMBER(1),
  PERMITE_ALTERAR_DISTRIB_FIN  NUMBER(1),
  PERMITE_EXCLUIR_DISTRIB_FIN  NUMBER(1),
  VISUALIZAR_TITULO_PAGAR  NUMBER(1),
  PERMITE_EXCLUIR_OCORRENCIA  NUMBER(1),
  -- 'V': the user views merged e-document slips instead of printing them
  MODO_EMISSAO_DOCUMENTO_EDOC  VARCHAR2(1),
  -- 1: sees the loads of every sales region, 0 only those of KORVA_FIN.REGIAO_USUARIO
  VISUALIZAR_REGIOES           NUMBER(1),
  -- the code of a driver or driver's assistant at Trafegus
  ID_MOTORISTA_TRAFEGUS        NUMBER(12),
  -- the employee's function (KORVA.CONFIG_KORVA.CODIGO_FUNCAO_MOTORISTA names the drivers')
  CODIGO_FUNCAO                NUMBER(9),
  -- a driver's licence, its expiry and the PIS number (freight letters)
  NUMERO_CNH                   VARCHAR2(20),
  VALIDADE_CNH                 DATE,
  NUMERO_PIS                   VARCHAR2(14),
  CONSTRAINT PK_FUNCIONARIO PRIMARY KEY (CODIGO_FUNCIONARIO)
);

CREATE SEQUENCE KORVA_RH.SEQ_FUNCIONARIO START WITH 1 INCREMENT BY 1 NOCACHE;

-- Social-security (GPS) payment parameters a tax payment of a payable
-- names; CODIGO is the GPS payment code.
CREATE TABLE KORVA_RH.PARAMETRO_PAGAMENTO_INSS (
  ID_PARAMETRO_PAGAMENTO_INSS  NUMBER(12) NOT NULL,
  CODIGO                       NUMBER(6),
  DESCRICAO                    VARCHAR2(1000),
  CONSTRAINT PK_PARAMETRO_PAGAMENTO_INSS PRIMARY KEY (ID_PARAMETRO_PAGAMENTO_INSS)
);
