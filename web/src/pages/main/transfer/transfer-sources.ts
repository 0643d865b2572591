// The clock and random source of the configuration transfer, passed in so that tests can fix them.

export interface TransferSources {
  randomBytes(length: number): Uint8Array<ArrayBuffer>;
  now(): Date;
}

export const browserSources: TransferSources = {
  randomBytes: (length) => crypto.getRandomValues(new Uint8Array(length)),
  now: () => new Date(),
};
