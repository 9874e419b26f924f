-- Schema KORVA_PCP: production planning and stock counts. Tables in name order.

-- Stock counts (SITUACAO 2: finished) of a company, with the stock's base
-- date and the end of the counting.
CREATE TABLE KORVA_PCP.INVENTARIO (
  ID_INVENTARIO       NUMBER(10) NOT NULL,
  CODIGO_EMPRESA      NUMBER(4),
  DATA_BASE_ESTOQUE   DATE,
  DATA_FIM_CONTAGEM   DATE,
  SITUACAO            NUMBER(1),
  CONSTRAINT PK_INVENTARIO PRIMARY KEY (ID_INVENTARIO)
);

-- Products counted by a stock count.
CREATE TABLE KORVA_PCP.INVENTARIO_PRODUTO (
  ID_INVENTARIO       NUMBER(10) NOT NULL,
  SEQUENCIAL_PRODUTO  NUMBER(12) NOT NULL,
  CONSTRAINT PK_INVENTARIO_PRODUTO PRIMARY KEY (ID_INVENTARIO, SEQUENCIAL_PRODUTO)
);

-- Production parameters of each company; UTILIZA_DATA_BASE_INVENTARIO 1
-- dates a stock count by its stock's base date, 0 by the end of the counting.
CREATE TABLE KORVA_PCP.PARAMETROS (
  CODIGO_EMPRESA                NUMBER(4) NOT NULL,
  UTILIZA_DATA_BASE_INVENTARIO  NUMBER(1),
  CONSTRAINT PK_PCP_PARAMETROS PRIMARY KEY (CODIGO_EMPRESA)
);

-- Peripherals of a workstation of a company (scale and bar-code reader);
-- the payment-modality editor reads its reader's serial settings here.
CREATE TABLE KORVA_PCP.PARAMETRO_BALANCA (
  CODIGO_EMPRESA         NUMBER(4) NOT NULL,
  ESTACAO                VARCHAR2(60) NOT NULL,
  PORTA_LEITOR           VARCHAR2(60),
  BITS_SEGUNDOS_LEITOR   NUMBER(6),
  BITS_DADOS_LEITOR      NUMBER(1),
  BITS_PARADA_LEITOR     NUMBER(3,1),
  PARIDADE_LEITOR        VARCHAR2(10),
  CONTROLE_FLUXO_LEITOR  VARCHAR2(10),
  CONSTRAINT PK_PARAMETRO_BALANCA PRIMARY KEY (CODIGO_EMPRESA, ESTACAO)
);
