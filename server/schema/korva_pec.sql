-- Schema KORVA_PEC: livestock and rural producers. Tables in name order.

-- Producers' notes of the cattle bought by a cattle purchase order.
CREATE TABLE KORVA_PEC.NOTA_FISCAL_PRODUTOR (
  ID_NOTA_FISCAL_PRODUTOR  NUMBER(12) NOT NULL,
  ID_ORDEM_COMPRA_GADO     NUMBER(12),
  ID_ENTIDADE              NUMBER(12),
  NUMERO                   NUMBER(10),
  SERIE                    VARCHAR2(3),
  ESPECIE                  VARCHAR2(5),
  DATA_EMISSAO             DATE,
  VALOR_TOTAL              NUMBER(15,2),
  ID_RECEBIMENTO_GADO      NUMBER(12),
  CHAVE_ACESSO             VARCHAR2(44),
  CONSTRAINT PK_NOTA_FISCAL_PRODUTOR PRIMARY KEY (ID_NOTA_FISCAL_PRODUTOR)
);

-- Cattle purchase orders; TIPO_FRETE 'C' when the buyer pays the freight.
CREATE TABLE KORVA_PEC.ORDEM_COMPRA_GADO (
  ID_ORDEM_COMPRA_GADO  NUMBER(12) NOT NULL,
  ID_ENTIDADE           NUMBER(12),
  TIPO_FRETE            CHAR(1),
  CODIGO_EMPRESA        NUMBER(4),
  ID_PECUARISTA         NUMBER(10),
  ID_PROPRIEDADE_RURAL  NUMBER(10),
  SITUACAO              CHAR(1),
  VALOR_TOTAL           NUMBER(15,2),
  CONSTRAINT PK_ORDEM_COMPRA_GADO PRIMARY KEY (ID_ORDEM_COMPRA_GADO)
);

-- Livestock parameters of each company; ENVIA_GTA_XML 1 asks for the
-- animal transit guide of live animals.
CREATE TABLE KORVA_PEC.PARAMETROS (
  CODIGO_EMPRESA  NUMBER(4) NOT NULL,
  ENVIA_GTA_XML   NUMBER(1),
  CONSTRAINT PK_PEC_PARAMETROS PRIMARY KEY (CODIGO_EMPRESA)
);

-- Ranchers: the entity's document as a person (CPF_CNPJ) or a company (CNPJ).
CREATE TABLE KORVA_PEC.PECUARISTA (
  ID_PECUARISTA  NUMBER(10) NOT NULL,
  CNPJ           VARCHAR2(18),
  CPF_CNPJ       VARCHAR2(18),
  ID_ENTIDADE    NUMBER(12),
  POSSUI_CNPJ    NUMBER(1) DEFAULT 0,
  CONSTRAINT PK_PECUARISTA PRIMARY KEY (ID_PECUARISTA)
);

-- Rural properties of producers; an invoice printed for one shows its
-- description, registration and address in place of the entity's.
CREATE TABLE KORVA_PEC.PROPRIEDADE_RURAL (
  ID_PROPRIEDADE_RURAL  NUMBER(10) NOT NULL,
  BAIRRO                VARCHAR2(60),
  CEP                   VARCHAR2(9),
  DESCRICAO             VARCHAR2(100),
  ID_ENTIDADE           NUMBER(12),
  INSCRICAO_PRODUTOR    VARCHAR2(20),
  ID_CIDADE  NUMBER(10),
  CNPJ_PROPRIEDADE  VARCHAR2(18),
  -- the address and phone the property searches show
  ENDERECO          VARCHAR2(100),
  NUMERO            VARCHAR2(10),
  TELEFONE          VARCHAR2(20),
  CONSTRAINT PK_PROPRIEDADE_RURAL PRIMARY KEY (ID_PROPRIEDADE_RURAL)
);

-- Receipts of the cattle of a purchase order, with the freight paid for them.
CREATE TABLE KORVA_PEC.RECEBIMENTO_GADO (
  ID_RECEBIMENTO_GADO   NUMBER(12) NOT NULL,
  ID_ORDEM_COMPRA_GADO  NUMBER(12),
  DATA_EMISSAO          DATE,
  VALOR_FRETE           NUMBER(15,2),
  DATA_RECEBIMENTO      DATE,
  CONSTRAINT PK_RECEBIMENTO_GADO PRIMARY KEY (ID_RECEBIMENTO_GADO)
);
