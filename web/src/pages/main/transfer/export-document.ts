// The plain configuration document inside an export file, and the import argument read back from it. The records
// pass through as the program sent them (their key order kept); the program's import judges them.
import { appName } from './transfer-crypto';
import { browserSources, type TransferSources } from './transfer-sources';

const documentSchemaVersion = 1;
const documentWarning = '该文件包含站点地址、账号、密码、Cookie、API Key 等敏感信息，请务必安全保存，勿随意分享。';

export interface ConfigExportDocument {
  schemaVersion: number;
  app: string;
  exportedAt: string;
  warning: string;
  settings: unknown;
  stations: readonly unknown[];
  localStationReviews: readonly unknown[];
}

/** The argument of `import_app_data`. */
export interface AppDataImport {
  settings: unknown;
  stations: unknown[];
  localStationReviews: unknown[];
}

export function buildConfigExportDocument(
  settings: unknown,
  stations: readonly unknown[],
  localStationReviews: readonly unknown[],
  sources: TransferSources = browserSources,
): ConfigExportDocument {
  return {
    schemaVersion: documentSchemaVersion,
    app: appName,
    exportedAt: sources.now().toISOString(),
    warning: documentWarning,
    settings,
    stations,
    localStationReviews,
  };
}

/** The import argument of a decrypted document; throws an Error with the first failed check's message. */
export function parseConfigImportDocument(documentText: string): AppDataImport {
  let document: unknown;
  try {
    document = JSON.parse(documentText);
  } catch {
    throw new Error('导入文件不是有效的 JSON。');
  }
  if (typeof document !== 'object' || document === null || Array.isArray(document))
    throw new Error('导入文件格式不正确。');
  const { settings, stations, localStationReviews } = document as Record<string, unknown>;
  // A list passes as settings: the program's reader refuses it with its own text.
  if (typeof settings !== 'object' || settings === null) throw new Error('导入文件缺少 settings。');
  if (!Array.isArray(stations)) throw new Error('导入文件缺少 stations。');
  return { settings, stations, localStationReviews: Array.isArray(localStationReviews) ? localStationReviews : [] };
}
