import type { ReactNode } from 'react';
import { DataProvider } from './data';
import { FormProvider } from './form';
import { ReviewsProvider } from './reviews';
import { StationsProvider } from './stations';
import { TransferProvider } from './transfer';
import { UpdateProvider } from './update';
import { ViewProvider } from './view';

/** The main page's state by concern; each concern reads those outside it (the form saves through the stations). */
export function MainPageState({ children }: { children: ReactNode }) {
  return (
    <DataProvider>
      <ViewProvider>
        <StationsProvider>
          <FormProvider>
            <TransferProvider>
              <UpdateProvider>
                <ReviewsProvider>{children}</ReviewsProvider>
              </UpdateProvider>
            </TransferProvider>
          </FormProvider>
        </StationsProvider>
      </ViewProvider>
    </DataProvider>
  );
}
